#include "game/services/desktop_store.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "engine/core/log.h"
#include "engine/prefs/data_file.h"

DesktopStore::DesktopStore(std::string path) : path_(std::move(path)) {}

const std::map<std::string, DesktopStore::Product>& DesktopStore::Products()
{
    static const std::map<std::string, Product> products{{"no_ads", {"Leap Riders: no ads", "$2.99"}}};
    return products;
}

void DesktopStore::Purchase(const std::string& productId, std::function<void(PurchaseResult)> done)
{
    auto it = Products().find(productId);
    if (asking_ || it == Products().end()) {
        if (it == Products().end()) engine::Log::Errorf("store: no product '{}' for sale", productId);
        Later([done = std::move(done)] {
            if (done) done(PurchaseResult::Failed);
        });
        return;
    }
    asking_ = Asking{productId, it->second};
    done_ = std::move(done);
    engine::Log::Infof("store: asking the player to confirm '{}' at {}", productId, it->second.price);
}

void DesktopStore::Answer(bool buy)
{
    if (!asking_) return;
    const std::string id = asking_->productId;
    asking_.reset();
    PurchaseResult result = PurchaseResult::Cancelled;
    if (buy) {
        std::vector<std::string> owned = ReadOwned();
        if (std::find(owned.begin(), owned.end(), id) == owned.end()) owned.push_back(id);
        // A purchase that cannot be kept is not sold: the player keeps what they have.
        result = WriteOwned(owned) ? PurchaseResult::Purchased : PurchaseResult::Failed;
    }
    Later([done = std::move(done_), result] {
        if (done) done(result);
    });
    done_ = nullptr;
}

void DesktopStore::Restore(std::function<void(std::vector<std::string>)> done)
{
    Later([this, done = std::move(done)] {
        if (done) done(ReadOwned());
    });
}

void DesktopStore::Pump()
{
    // Outcomes queued by these calls wait for the next pump.
    for (std::size_t n = due_.size(); n > 0 && !due_.empty(); --n) {
        std::function<void()> fn = std::move(due_.front());
        due_.pop_front();
        fn();
    }
}

std::vector<std::string> DesktopStore::ReadOwned()
{
    std::vector<std::string> ids;
    unreadable_ = false;
    if (!engine::FileExists(path_)) return ids;
    std::string error;
    const auto text = engine::ReadWholeFile(path_, &error);
    if (!text) {
        // Permission, I/O, too large: the purchases are still in there; never moved, never written over.
        unreadable_ = true;
        engine::Log::Errorf("store: {}; it is left as it is, no purchase is restored from it and none is made", error);
        return ids;
    }
    const nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
    const bool ok =
        j.is_object() && j.contains("products") && j["products"].is_array() &&
        std::all_of(j["products"].begin(), j["products"].end(), [](const auto& e) { return e.is_string(); });
    if (!ok) {
        // Kept aside by time (a later damaged file never replaces an earlier copy): the purchases
        // may still be read from it by hand.
        if (const auto aside = engine::MoveAside(path_, *text, &error)) {
            engine::Log::Errorf("store: {}: not a list of products; it is kept as {} and no purchase is restored "
                                "from it",
                                path_, *aside);
        } else {
            unreadable_ = true;
            engine::Log::Errorf("store: {}: not a list of products, and it cannot be moved aside ({}); it is left "
                                "as it is and no purchase is made",
                                path_, error);
        }
        return ids;
    }
    for (const auto& e : j["products"]) ids.push_back(e.get<std::string>());
    return ids;
}

bool DesktopStore::WriteOwned(const std::vector<std::string>& ids)
{
    if (unreadable_) {
        engine::Log::Errorf("store: {} could not be read, so it is not written over; the purchase is not made", path_);
        return false;
    }
    const nlohmann::json j = {{"products", ids}};
    std::string error;
    if (engine::WriteFileAtomically(path_, j.dump(2) + "\n", &error)) return true;
    engine::Log::Errorf("store: {} could not be written ({}); the purchase is not made", path_, error);
    return false;
}

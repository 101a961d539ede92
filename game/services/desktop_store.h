#pragma once
// The desktop stand-in for the app store: a purchase waits for the player to confirm it in a
// sheet that the store overlay draws (or that a test answers), then is kept in
// "purchases.json" in the data folder, written atomically; restoring reads that file. No
// money changes hands.
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/services/store_service.h"

class DesktopStore : public StoreService
{
public:
    struct Product
    {
        std::string title; ///< shown in the confirmation sheet
        std::string price; ///< as the store would show it
    };
    /// What the sheet shows while a purchase waits for the player.
    struct Asking
    {
        std::string productId;
        Product product;
    };

    static constexpr const char* FileName = "purchases.json";

    /// path: the purchases file.
    explicit DesktopStore(std::string path);

    void Purchase(const std::string& productId, std::function<void(PurchaseResult)> done) override;
    void Restore(std::function<void(std::vector<std::string>)> done) override;
    void Pump() override;

    /// The purchase waiting for the player's answer, if any.
    const std::optional<Asking>& Pending() const { return asking_; }
    /// The player's answer in the sheet: yes buys (and keeps) the product, no cancels.
    void Answer(bool buy);
    /// Products sold here, by id.
    static const std::map<std::string, Product>& Products();
    const std::string& Path() const { return path_; }

private:
    /// The ids in the file; a damaged file is reported, moved aside by time ("purchases.json.bad.
    /// <time>") and reads as none; one that cannot be read is left alone and reads as none.
    std::vector<std::string> ReadOwned();
    bool WriteOwned(const std::vector<std::string>& ids);
    void Later(std::function<void()> fn) { due_.push_back(std::move(fn)); }

    std::string path_;
    bool unreadable_ = false; ///< the last read failed: the file is never written over
    std::optional<Asking> asking_;
    std::function<void(PurchaseResult)> done_;
    std::deque<std::function<void()>> due_; ///< outcomes for the next pump
};

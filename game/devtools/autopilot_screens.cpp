// The autopilot off the race: what a player taps between races. An advert is closed with its
// X once the X shows, a dialog with its own X (for the rating dialog that is "later"), then the
// home screen starts the race (or, shopping, leads to the shop first) and the result screen's
// next button leads on. Every tap is a
// real press and release of the pointer on the control, so the UI's own routing decides.
#include <optional>

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_layout.h"
#include "game/data/profile.h"
#include "game/devtools/autopilot.h"
#include "game/race/gameplay.h"
#include "game/services/ads_overlay.h"
#include "game/services/house_ads.h"
#include "game/services/pet_shop.h"
#include "game/ui/scene_manager.h"
#include "game/ui/screens.h"
#include "game/ui/shop_screen.h"

using Ravo::SceneID;
using Ravo::SceneManager;

namespace
{
/// Stands for the advert in the autopilot's "how long has this been shown" clock.
constexpr int64_t kAdvertScreen = -1;

SceneManager* Manager() { return SceneManager::Initialized ? SceneManager::Instance() : nullptr; }

/// A screen of the scene manager that is loaded and shown.
template <class T>
T* ShownScreen(SceneManager& sm, SceneID id)
{
    auto* s = dynamic_cast<T*>(sm.GetLoadedScene(id));
    return s && s->gameObject().ActiveInHierarchy() ? s : nullptr;
}

/// A full-screen ad covers the game.
bool AdOnScreen()
{
    const HouseAds* ads = AdsOverlay::Network();
    return ads && ads->Overlay().has_value();
}

/// The top dialog, or null.
Ravo::Popup* TopPopup(SceneManager& sm)
{
    const auto& popups = sm.VisiblePopups();
    return popups.empty() ? nullptr : popups.back().Get();
}

/// The control that dismisses a dialog without choosing anything.
const engine::Button* DismissButton(const Ravo::Popup& popup)
{
    if (auto* rate = dynamic_cast<const Ravo::UIRate*>(&popup)) return rate->closeButton.Get();
    if (auto* settings = dynamic_cast<const Ravo::UISettings*>(&popup)) return settings->closeButton.Get();
    if (auto* exit = dynamic_cast<const Ravo::UIExit*>(&popup)) return exit->backButton.Get();
    return nullptr;
}

/// The centre of a shown control in screen pixels, or nothing when it cannot be tapped.
std::optional<engine::Vector2> TapPoint(const engine::Button* button)
{
    if (!button || !button->IsActiveAndEnabled()) return std::nullopt;
    const auto* r = button->gameObject().GetComponent<engine::RectLayout>();
    if (!r) return std::nullopt;
    const engine::Rect rect = r->ScreenRect();
    return engine::Vector2(rect.x + rect.width / 2, rect.y + rect.height / 2);
}
} // namespace

bool Autopilot::Covered()
{
    if (AdOnScreen()) return true;
    SceneManager* sm = Manager();
    return sm && !sm->VisiblePopups().empty();
}

void Autopilot::Screens(const engine::InputFrame& frame, std::vector<engine::RawInputEvent>& out)
{
    SceneManager* sm = Manager();
    if (!sm) return;
    // An advert first: it lies over everything, dialogs included.
    if (AdOnScreen()) {
        const AdsOverlay* overlay = sm->world().FindObjectOfType<AdsOverlay>();
        const auto at = overlay ? TapPoint(overlay->closeButton.Get()) : std::nullopt;
        if (!at) { // the X is not there yet: the countdown runs
            screen_ = 0;
            return;
        }
        if (ScreenWaited(kAdvertScreen, frame.time, settings_.closeDelay)) {
            Down(out, *at, Hold::Tap);
            ++taps_;
            screen_ = 0;
        }
        return;
    }
    if (sm->Busy()) return; // a screen or dialog is on its way in or out
    if (Ravo::Popup* popup = TopPopup(*sm)) {
        const auto at = TapPoint(DismissButton(*popup));
        if (at && ScreenWaited(popup->InstanceId(), frame.time, settings_.closeDelay)) {
            Down(out, *at, Hold::Tap);
            ++taps_;
            screen_ = 0;
        }
        return;
    }
    if (settings_.shop && ShownScreen<Ravo::UIShop>(*sm, SceneID::Shop)) {
        Shop(frame, out);
        return;
    }
    Gameplay* gp = Gameplay::Instance();
    if (settings_.tapHome && gp && !gp->IsWon()) {
        if (auto* home = ShownScreen<Ravo::UIHome>(*sm, SceneID::Home); home && home->active) {
            if (ScreenWaited(home->InstanceId(), frame.time, settings_.screenDelay)) {
                if (settings_.shop && GoShopping(frame, out)) return;
                Down(out, PlayPoint(), Hold::Tap);
                ++taps_;
                screen_ = 0;
            }
            return;
        }
    }
    if (settings_.tapResult) {
        if (auto* result = ShownScreen<Ravo::UIResult>(*sm, SceneID::Result)) {
            const auto at = TapPoint(result->nextButton.Get());
            if (at && ScreenWaited(result->InstanceId(), frame.time, settings_.resultDelay)) {
                Down(out, *at, Hold::Tap);
                ++taps_;
                screen_ = 0;
            }
            return;
        }
    }
}

bool Autopilot::GoShopping(const engine::InputFrame&, std::vector<engine::RawInputEvent>& out)
{
    SceneManager* sm = Manager();
    auto* home = sm ? ShownScreen<Ravo::UIHome>(*sm, SceneID::Home) : nullptr;
    const Profile* profile = Profile::Instance();
    const int plays = profile ? profile->PlayCount() : 0;
    if (!home || plays == shoppedAtPlays_) return false; // a purchase that fails does not loop
    const std::string pet = PetShop::CheapestNotOwned();
    if (pet.empty() || PetShop::Missing(pet) > 0) return false;
    const auto at = TapPoint(home->shopButton.Get());
    if (!at) return false;
    Down(out, *at, Hold::Tap);
    ++taps_;
    screen_ = 0;
    shopFor_ = pet;
    shoppedAtPlays_ = plays;
    return true;
}

void Autopilot::Shop(const engine::InputFrame& frame, std::vector<engine::RawInputEvent>& out)
{
    SceneManager* sm = Manager();
    auto* shop = sm ? ShownScreen<Ravo::UIShop>(*sm, SceneID::Shop) : nullptr;
    if (!shop || !ScreenWaited(shop->InstanceId(), frame.time, settings_.screenDelay)) return;
    using Look = Ravo::PetCard::Look;
    const Ravo::PetCard* card = shopFor_.empty() ? nullptr : shop->CardOf(shopFor_);
    const Look look = card ? card->CurrentLook() : Look::Equipped;
    std::optional<engine::Vector2> at;
    if (look == Look::ForSale || look == Look::Owned) at = TapPoint(card->actionButton.Get());
    if (at) {
        if (look == Look::ForSale) bought_.push_back(shopFor_);
    } else {
        // Ridden, or nothing more to do here: back to the race.
        shopFor_.clear();
        at = TapPoint(shop->backButton.Get());
    }
    if (!at) return;
    Down(out, *at, Hold::Tap);
    ++taps_;
    screen_ = 0;
}

#include "game/services/ads_overlay.h"

#include <cmath>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "game/services/house_ads.h"
#include "game/services/service_backends.h"

namespace ui = engine::ui;

HouseAds* AdsOverlay::Network() { return dynamic_cast<HouseAds*>(&ServiceBackends::Ads()); }

void AdsOverlay::Awake()
{
    // Above every screen, dialog and shield; modal while an ad covers the game.
    engine::Canvas& canvas = ui::CreateCanvas(world(), "AdsCanvas", 1000);
    canvas.screenMatchMode = engine::ScreenMatchMode::Expand; // all of it on every screen shape
    canvas.transform().SetParent(&transform(), false);

    auto& panel = ui::CreatePanel(canvas.transform(), "Overlay");
    panel.Stretch();
    auto& dim = panel.gameObject().AddComponent<engine::Image>();
    dim.color = engine::Color(0.08f, 0.1f, 0.16f, 0.97f);
    overlay = &panel.gameObject();

    auto& ad = ui::CreateButton(panel.transform(), "Ad", "");
    ui::Layout(ad).Place({0.5f, 0.55f}, {860, 1100});
    if (auto* img = ad.gameObject().GetComponent<engine::Image>()) {
        img->color = engine::Color(1.f, 0.55f, 0.1f, 1);
        img->cornerRadius = 48;
    }
    adButton = &ad;
    auto& t = ui::CreateText(ad.transform(), "Title", "", 72);
    ui::Layout(t).Place({0.5f, 0.6f}, {800, 300});
    title = &t;
    auto& c = ui::CreateText(panel.transform(), "Countdown", "", 56);
    ui::Layout(c).Place({0.5f, 0.12f}, {900, 120});
    c.color = engine::Color::White(); // on the dark cover
    countdown = &c;
    // The same round red close control as the game's dialogs.
    auto& close = ui::CreateButton(panel.transform(), "Close", "\u2715");
    ui::Layout(close).Place({0.9f, 0.95f}, {140, 140});
    if (auto* img = close.gameObject().GetComponent<engine::Image>()) {
        img->color = engine::Color(0.94f, 0.26f, 0.23f, 1);
        img->cornerRadius = 70;
    }
    if (auto* label = close.transform().Find("Text")) {
        if (auto* t = label->Object().GetComponent<engine::Text>()) {
            t->color = engine::Color::White();
            t->fontSize = 64;
        }
    }
    closeButton = &close;

    auto& strip = ui::CreateButton(canvas.transform(), "Banner", "Leap Riders - play the next level!");
    // Place puts the pivot on the anchor: the strip sits on the screen's foot.
    ui::Layout(strip).Place({0.5f, 0.f}, {1080, kBannerHeight});
    if (auto* img = strip.gameObject().GetComponent<engine::Image>()) img->color = engine::Color(0.15f, 0.5f, 0.95f, 1);
    bannerButton = &strip;
    banner = &strip.gameObject();

    closeButton->onClick.AddListener([] {
        if (HouseAds* n = Network()) n->CloseOverlay();
    });
    adButton->onClick.AddListener([] {
        if (HouseAds* n = Network()) n->ClickOverlay();
    });
    bannerButton->onClick.AddListener([] {
        if (HouseAds* n = Network()) n->ClickBanner();
    });
    overlay->SetActive(false);
    banner->SetActive(false);
}

bool AdsOverlay::OnBackKey()
{
    HouseAds* network = Network();
    if (!network || !network->Overlay()) return false;
    network->CloseOverlay(); // only once the ad may be closed
    return true;
}

void AdsOverlay::Update()
{
    HouseAds* network = Network();
    const auto view = network ? network->Overlay() : std::nullopt;
    if (overlay) overlay->SetActive(view.has_value());
    if (banner) banner->SetActive(!view && network && network->BannerVisible());
    if (!view) return;
    const bool rewarded = view->kind == HouseAds::OverlayKind::RewardedVideo;
    if (auto* t = title.Get()) t->text = rewarded ? "Rewarded video" : "Advertisement";
    if (auto* c = countdown.Get()) {
        const int left = static_cast<int>(std::ceil(std::max(view->secondsLeft, 0.f)));
        // A rewarded video may be closed at any time, but pays only once it has played out.
        if (rewarded)
            c->text =
                left > 0 ? "Reward in " + std::to_string(left) + " s" : std::string("Reward earned! Tap X to close");
        else
            c->text = view->canClose ? std::string("Tap X to close") : "Closes in " + std::to_string(left) + " s";
    }
    if (closeButton) closeButton->gameObject().SetActive(view->canClose);
}

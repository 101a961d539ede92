#pragma once
// The house ads on screen: a full-screen interstitial or rewarded video with its countdown
// and close control, and the banner strip at the bottom. It mirrors what the house-ads
// network shows (HouseAds::Overlay()) and sends the player's clicks back to it. While an ad
// covers the game it takes the back key, as a phone's advert does: the key closes the ad once
// its X shows and does nothing before that; the screens below never see it.
#include "engine/core/component.h"
#include "engine/ui/pointer_event.h"

namespace engine
{
class Button;
class Canvas;
class Image;
class Text;
} // namespace engine

class HouseAds;

class AdsOverlay : public engine::Component, public engine::BackKeyHandler
{
public:
    /// Canvas units of the banner strip at the foot of the screen (a 1080-wide reference).
    static constexpr float kBannerHeight = 150;

    void Awake() override;
    void Update() override;
    bool OnBackKey() override;

    /// The network it shows; none when the game runs on another ads SDK.
    static HouseAds* Network();

    // Built in Awake, readable by tests.
    engine::Ref<engine::SceneObject> overlay, banner;
    engine::Ref<engine::Text> title, countdown;
    engine::Ref<engine::Button> closeButton, adButton, bannerButton;
};

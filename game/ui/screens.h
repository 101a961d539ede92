#pragma once
// The game's screens and dialogs. Buttons of each layout are named in its fields and wired
// to the operations below when the screen wakes up.
#include <any>
#include <functional>
#include <vector>

#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/text.h"
#include "game/ui/custom_toggle.h"
#include "game/ui/race_pause.h"
#include "game/ui/scene_base.h"

namespace Ravo
{
/// Before each race: shows the level and starts the race on a tap outside its controls.
class UIHome : public Scene
{
public:
    void OnEnable() override;
    void Awake() override;
    void Update() override;
    void AnimateIn() override;
    void AnimateOut() override;
    void OnBackButtonPressed() override;

    void Rate();
    void Settings();
    void Shop();

    engine::Ref<engine::CanvasGroup> canvasGroup;
    engine::Ref<engine::Text> levelText;
    engine::Ref<engine::Button> rateButton, settingsButton, shopButton;
    bool active = true;

private:
    /// "LEVEL N" for the race behind the screen, again whenever another race comes up under it
    /// (the debug panel's level buttons, the preview capture reload the race under it).
    void ShowLevel();

    engine::TweenHandle fade_;
    int64_t shownRace_ = -1; ///< instance id of the race whose level the pill shows
};

/// After the finish: the place reached and the way to the next race.
class UIResult : public Scene
{
public:
    void Awake() override;
    /// Shows the player's standing in the race just finished.
    void OnEnable() override;
    void Init(const std::any& data) override {}
    void Next();

    engine::Ref<engine::Button> nextButton;
    engine::Ref<engine::Text> placeText;            ///< "1st", "2nd", ...
    engine::Ref<engine::Text> headlineText;         ///< a cheer that fits the place
    engine::Ref<engine::Image> placeRim, placeFace; ///< the badge: gold, silver, bronze as the podium, else plain
    /// The room the screen's controls leave for the podium: the race frames its podium shot in it.
    engine::Ref<engine::RectLayout> podiumSpace;

    /// Tells the race where the podium goes, as the screen is laid out now.
    void Update() override;
};

/// The race scene's own screen. While the race runs, the back key asks whether to leave
/// ("LEAVING?") with the race standing still behind the question; the race also stands while a
/// dialog is over it or the game has lost the player (window focus, background), and goes on
/// once they are gone.
class UIGameplay : public Scene
{
public:
    void Init(const std::any& data) override {}
    void Replay();
    void OnBackButtonPressed() override;
    void Update() override;
    void OnDisable() override { pause_.Release(); }

    const RacePause& Pause() const { return pause_; }
    /// The race stands while the game has lost the player (focus, background). Off for an
    /// autoplay run, whose player, the autopilot, never leaves.
    static inline bool pauseWhenPlayerLeaves = true;

private:
    RacePause pause_;
};

class UISettings : public Popup
{
public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnBackButtonPressed() override { Close(); }

    void ToggleSfx();
    void ToogleVibration();
    void RemoveAds();
    void OnVipChanged(const std::any& data);
    void FB();
    void Close();

    engine::Ref<CustomToggle> sfxToggle, vibrateToggle;
    engine::Ref<engine::SceneObject> noAdsButton, fbButton;
    engine::Ref<engine::Button> sfxButton, vibrateButton, closeButton;
    bool vibrateCheck = true;
    bool sfxCheck = true;
};

class UIRate : public Popup
{
public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnBackButtonPressed() override { Close(); }

    void Rate(int count);
    void Close();

    engine::Ref<engine::SceneObject> thankButton;
    std::vector<engine::Ref<engine::SceneObject>> buttons; ///< the first three are the choices (and stars)
    std::vector<engine::Ref<engine::Button>> starButtons;  ///< star k (1-based) rates k
    engine::Ref<engine::Button> closeButton;

private:
    engine::TweenHandle closeLater_;
};

class UIExit : public Popup
{
public:
    void Awake() override;
    void OnBackButtonPressed() override { Back(); }
    void Back();
    void Exit();

    engine::Ref<engine::Button> backButton, exitButton;
};
} // namespace Ravo

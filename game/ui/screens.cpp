#include "game/ui/screens.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/device/device.h"
#include "engine/input/screen.h"
#include "game/data/event_manager.h"
#include "game/data/preference.h"
#include "game/data/profile.h"
#include "game/data/statistics.h"
#include "game/presentation/feedback.h"
#include "game/race/gameplay.h"
#include "game/services/ads.h"
#include "game/services/analytics.h"
#include "game/services/config.h"
#include "game/services/no_ads.h"
#include "game/ui/scene_manager.h"
#include "game/ui/store_links.h"
#include "game/util/device_utils.h"

namespace Ravo
{
using engine::Tweens;

namespace
{
void OnClick(const engine::Ref<engine::Button>& button, std::function<void()> fn)
{
    if (auto* b = button.Get()) b->onClick.AddListener(std::move(fn));
}

SceneManager* Scenes() { return SceneManager::Instance(); }

engine::TweenHandle FadeGroup(engine::CanvasGroup& group, float to, float duration)
{
    engine::Ref<engine::CanvasGroup> ref(&group);
    return Tweens::Fade([ref] { return ref ? ref->alpha : 0.f; },
                        [ref](float a) {
                            if (ref) ref->alpha = a;
                        },
                        to, duration)
        .SetTarget(group)
        .SetUpdate(true); // screens fade over a paused race too
}
} // namespace

// ---- home ------------------------------------------------------------------

void UIHome::Awake()
{
    OnClick(rateButton, [this] { Rate(); });
    OnClick(settingsButton, [this] { Settings(); });
    OnClick(shopButton, [this] { Shop(); });
}

void UIHome::OnEnable()
{
    active = true;
    shownRace_ = -1;
    ShowLevel();
    const int level = Profile::Instance() ? Profile::Instance()->Level() : 1;
    Config* config = Config::Instance();
    Statistics* stats = Statistics::Instance();
    if (config && stats && level == config->GamesForRating() && !stats->RatingRequestShown()) {
        Analytics::LogEvent("rate_show_dialog");
        if (auto* sm = Scenes()) sm->OpenPopup(SceneID::Rate);
        stats->SetRatingRequestShown(true);
    }
}

void UIHome::ShowLevel()
{
    const Gameplay* gp = Gameplay::Instance();
    const int64_t race = gp ? gp->InstanceId() : 0;
    if (race == shownRace_) return;
    shownRace_ = race;
    // The race is set up from the profile's level, so that is the level of the race behind.
    const int level = Profile::Instance() ? Profile::Instance()->Level() : 1;
    if (auto* t = levelText.Get()) t->text = "LEVEL " + std::to_string(level);
}

void UIHome::Update()
{
    ShowLevel();
    if (!active || !Utils::NonUITapped()) return;
    SceneManager* sm = Scenes();
    // While a screen or dialog is on its way (the rating prompt queued on enable, this screen
    // still fading in) or a dialog is open, a tap does not start the race under it.
    if (sm && (!sm->Idle() || !sm->VisiblePopups().empty())) return;
    active = false;
    if (sm) sm->CloseScene(SceneID::Home);
    if (auto* g = Gameplay::Instance()) g->Play();
}

void UIHome::AnimateIn()
{
    auto* g = canvasGroup.Get();
    if (!g) {
        ReportIn();
        return;
    }
    fade_.Kill(false);
    g->alpha = 0;
    fade_ = FadeGroup(*g, 1, 0.5f).OnComplete([this] { ReportIn(); });
}

void UIHome::AnimateOut()
{
    auto* g = canvasGroup.Get();
    if (!g) {
        ReportOut();
        return;
    }
    fade_.Kill(false);
    fade_ = FadeGroup(*g, 0, 0.3f).OnComplete([this] { ReportOut(); });
}

void UIHome::OnBackButtonPressed()
{
    if (auto* sm = Scenes()) sm->OpenPopup(SceneID::Exit);
}

void UIHome::Rate()
{
    Analytics::LogEvent("button_click_rate");
    if (auto* sm = Scenes()) sm->OpenPopup(SceneID::Rate);
}

void UIHome::Settings()
{
    if (auto* sm = Scenes()) sm->OpenPopup(SceneID::Settings);
}

void UIHome::Shop()
{
    SceneManager* sm = Scenes();
    if (!sm) return;
    sm->ShowLoading(false, 1.f, [] {
        if (auto* s = SceneManager::Instance()) {
            s->OpenScene(SceneID::Shop, {}, SceneOpenType::Additive);
            s->CloseScene(SceneID::Gameplay);
            s->CloseScene(SceneID::Home);
        }
    });
}

// ---- result and race screen ---------------------------------------------------

void UIResult::Awake()
{
    OnClick(nextButton, [this] { Next(); });
}

void UIResult::OnEnable()
{
    const Gameplay* gp = Gameplay::Instance();
    const int place = gp ? gp->PlayerPosition() : 0;
    if (place < 1) return; // no race behind this screen: the layout's text stays
    Feedback::ResultShown(place);
    if (auto* t = placeText.Get()) t->text = Gameplay::PositionString(place);
    if (auto* t = headlineText.Get()) t->text = place == 1 ? "YOU WIN!" : place <= 3 ? "GREAT RACE!" : "FINISHED!";
    // Rim and face of the badge by place, the podium's gold, silver and bronze, then plain.
    struct BadgeLook
    {
        engine::Color rim, face;
    };
    static const BadgeLook kLooks[] = {
        {{0.831f, 0.608f, 0.f, 1}, {1.f, 0.788f, 0.157f, 1}},       // gold
        {{0.565f, 0.643f, 0.682f, 1}, {0.812f, 0.847f, 0.863f, 1}}, // silver
        {{0.659f, 0.420f, 0.235f, 1}, {0.851f, 0.627f, 0.431f, 1}}, // bronze
        {{0.565f, 0.643f, 0.682f, 1}, {1.f, 1.f, 1.f, 1}},          // the rest
    };
    const BadgeLook& look = kLooks[std::min(place, 4) - 1];
    if (auto* i = placeRim.Get()) i->color = look.rim;
    if (auto* i = placeFace.Get()) i->color = look.face;
}

void UIResult::Update()
{
    Gameplay* gp = Gameplay::Instance();
    const engine::RectLayout* space = podiumSpace.Get();
    if (!gp || !space) return;
    const engine::Rect r = space->ScreenRect();
    const float w = static_cast<float>(engine::Screen::Width()), h = static_cast<float>(engine::Screen::Height());
    if (w <= 0 || h <= 0 || r.width <= 0 || r.height <= 0) return;
    gp->SetPodiumView({r.x / w, r.y / h, r.width / w, r.height / h});
}

void UIResult::Next()
{
    auto next = [] {
        if (auto* sm = SceneManager::Instance()) {
            sm->ShowLoading(false, 1.f);
            sm->ReloadScene(SceneID::Gameplay);
            sm->CloseScene(SceneID::Result);
        }
    };
    if (Ads* ads = Ads::Instance())
        ads->ShowInterstitial(next);
    else
        next();
}

namespace
{
// A setting of the run: a new game in the same process (tests, tools) starts with the default.
const bool kPauseSettingReset = [] {
    singleton_detail::SingletonResets().push_back([] { UIGameplay::pauseWhenPlayerLeaves = true; });
    return true;
}();
} // namespace

void UIGameplay::OnBackButtonPressed()
{
    Gameplay* gp = Gameplay::Instance();
    SceneManager* sm = Scenes();
    (void)kPauseSettingReset;
    if (!gp || !gp->IsPlaying() || !sm) return;
    pause_.Set(RacePause::Reason::Dialog, true, gameObject()); // at once: nothing moves meanwhile
    sm->OpenPopup(SceneID::Exit);
}

void UIGameplay::Update()
{
    Gameplay* gp = Gameplay::Instance();
    SceneManager* sm = Scenes();
    if (!gp || !gp->IsPlaying()) {
        pause_.Release();
        return;
    }
    const bool wasPaused = pause_.Paused();
    pause_.Set(RacePause::Reason::Focus, pauseWhenPlayerLeaves && !world().HasFocus(), gameObject());
    // A dialog over the race holds it until the last one has gone (and the queue with it).
    const bool dialog = sm && (!sm->VisiblePopups().empty() || (pause_.Has(RacePause::Reason::Dialog) && !sm->Idle()));
    pause_.Set(RacePause::Reason::Dialog, dialog, gameObject());
    pause_.Keep();
    // The race's time (real time from its start to the finish) leaves the pause out.
    if (wasPaused && !pause_.Paused())
        gp->SetStartRaceTime(gp->StartRaceTime() + static_cast<float>(pause_.LastHeldSeconds()));
}

void UIGameplay::Replay()
{
    engine::Log::Error("Replay");
    if (auto* sm = Scenes()) {
        sm->ReloadScene(SceneID::Gameplay);
        sm->CloseScene(SceneID::Result);
    }
}

// ---- settings -------------------------------------------------------------------

void UISettings::Awake()
{
    OnClick(sfxButton, [this] { ToggleSfx(); });
    OnClick(vibrateButton, [this] { ToogleVibration(); });
    OnClick(closeButton, [this] { Close(); });
    // The remove-ads and social buttons are the layout's objects of those names.
    if (auto* o = noAdsButton.Get()) OnClick(o->GetComponent<engine::Button>(), [this] { RemoveAds(); });
    if (auto* o = fbButton.Get()) OnClick(o->GetComponent<engine::Button>(), [this] { FB(); });
}

void UISettings::OnEnable()
{
    if (auto* em = EventManager::Instance())
        em->Subscribe(EventType::VipChanged, EventHandler(*this, &UISettings::OnVipChanged));
    Preference* pref = Preference::Instance();
    if (auto* t = sfxToggle.Get()) t->Set(pref ? pref->SfxOn() : true);
    if (auto* t = vibrateToggle.Get()) t->Set(pref ? pref->VibrationOn() : true);
    // The offer or the social button as the player stands now, not only after a change.
    OnVipChanged({});
}

void UISettings::OnDisable()
{
    if (EventManager::IsShuttingDown()) return;
    if (auto* em = EventManager::Instance())
        em->Unsubscribe(EventType::VipChanged, EventHandler(*this, &UISettings::OnVipChanged));
}

void UISettings::ToggleSfx()
{
    Preference* pref = Preference::Instance();
    if (!pref) return;
    const bool on = !pref->SfxOn();
    pref->SetSfxOn(on);
    if (auto* t = sfxToggle.Get()) t->Set(on);
    if (!sfxCheck) return;
    sfxCheck = false;
    Analytics::LogEvent(std::string("settings_sound_") + (on ? "on" : "off"));
    Tweens::DelayedCall(
        2.f, [this] { sfxCheck = true; }, true)
        .SetLink(*this);
}

void UISettings::ToogleVibration()
{
    Preference* pref = Preference::Instance();
    if (!pref) return;
    const bool on = !pref->VibrationOn();
    pref->SetVibrationOn(on);
    if (auto* t = vibrateToggle.Get()) t->Set(on);
    if (!vibrateCheck) return;
    vibrateCheck = false;
    Analytics::LogEvent(std::string("settings_vibrate_") + (on ? "on" : "off"));
    Tweens::DelayedCall(
        2.f, [this] { vibrateCheck = true; }, true)
        .SetLink(*this);
}

void UISettings::RemoveAds()
{
    Analytics::LogEvent("button_click_no_ads");
    NoAds::Buy(); // a purchase announces VipChanged, and the dialog swaps its buttons
}

void UISettings::OnVipChanged(const std::any&)
{
    const bool vip = Profile::Instance() && Profile::Instance()->VIP();
    if (auto* o = noAdsButton.Get()) o->SetActive(!vip);
    if (auto* o = fbButton.Get()) o->SetActive(vip);
}

void UISettings::FB()
{
    Analytics::LogEvent("button_click_facebook");
    const float noted = engine::Time::TimeSinceLevelLoad();
    const StoreLinks& links = StoreLinks::Get();
    engine::Device::OpenURL(links.socialDeepLink);
    // When the social app took over, scene time has moved on; otherwise open the web page too.
    if (engine::Time::TimeSinceLevelLoad() - noted <= 1.f) engine::Device::OpenURL(links.makerWebPage);
}

void UISettings::Close()
{
    if (auto* sm = Scenes()) sm->ClosePopup();
}

// ---- rating ------------------------------------------------------------------------

void UIRate::Awake()
{
    for (std::size_t i = 0; i < starButtons.size(); ++i) {
        const int count = static_cast<int>(i) + 1;
        OnClick(starButtons[i], [this, count] { Rate(count); });
    }
    OnClick(closeButton, [this] { Close(); });
}

void UIRate::OnEnable()
{
    if (auto* t = thankButton.Get()) t->SetActive(false);
    for (std::size_t i = 0; i < buttons.size() && i < 3; ++i)
        if (auto* b = buttons[i].Get()) b->SetActive(true);
}

void UIRate::OnDisable()
{
    closeLater_.Kill(false); // the delayed close belongs to this showing of the dialog
}

void UIRate::Rate(int count)
{
    Analytics::LogEvent("rate_select_" + std::to_string(count));
    if (count > 3) engine::Device::OpenURL(StoreLinks::Get().StorePageFor(engine::Device::PackageIdentifier()));
    if (auto* t = thankButton.Get()) t->SetActive(true);
    for (std::size_t i = 0; i < buttons.size() && i < 3; ++i)
        if (auto* b = buttons[i].Get()) b->SetActive(false);
    closeLater_.Kill(false);
    closeLater_ = Tweens::DelayedCall(
                      1.f, [this] { Close(); }, false)
                      .SetLink(*this);
}

void UIRate::Close()
{
    if (auto* sm = Scenes()) sm->ClosePopup();
}

// ---- exit --------------------------------------------------------------------------

void UIExit::Awake()
{
    OnClick(backButton, [this] { Back(); });
    OnClick(exitButton, [this] { Exit(); });
}

void UIExit::Back()
{
    if (auto* sm = Scenes()) sm->ClosePopup();
}

void UIExit::Exit() { engine::Device::Quit(); }
} // namespace Ravo

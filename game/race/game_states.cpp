/*
 * Runs what surrounds a race as three states, with Gameplay::Update calling Execute on the current
 * one. Gameplay::Play leads from set-up to play, and the player's runner passing the line leads
 * from play to win. The states reach the race, profile, screens and services through Instance
 * calls and skip a step whose object is null. Two Execute methods also watch for a screen that
 * could not be loaded, so that play can go on without it.
 */
#include "game/race/game_states.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>
#include <typeinfo>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "game/data/preference.h"
#include "game/data/profile.h"
#include "game/presentation/feedback.h"
#include "game/presentation/sound_manager.h"
#include "game/race/character.h"
#include "game/race/gameplay.h"
#include "game/race/hole.h"
#include "game/race/obstacle.h"
#include "game/race/platform.h"
#include "game/services/ads.h"
#include "game/services/analytics.h"
#include "game/services/race_reward.h"
#include "game/ui/scene_manager.h"
#include "game/util/device_utils.h"

using Ravo::SceneID;
using Ravo::SceneManager;
using Ravo::SceneOpenType;

namespace
{
std::string LevelEvent(int level, const std::string& what) { return "level_" + std::to_string(level) + "_" + what; }

/// v + 1, held at the largest int (a save may carry any value).
int OneMore(int v) { return v < std::numeric_limits<int>::max() ? v + 1 : v; }
} // namespace

// The new state is stored before its Enter runs, so code called from Enter already sees it as
// current. Asking for the state in force does nothing, which keeps a repeated Gameplay::Win from
// rewarding a race twice. A null nextState leaves no state to run.
void GameStateManager::ChangeState(GameState* nextState)
{
    if (nextState == currentState_) return;
    if (currentState_) currentState_->Exit();
    currentState_ = nextState;
    if (nextState) nextState->Enter();
}

void InitState::Enter()
{
    if (SceneManager* sm = SceneManager::Instance()) {
        sm->HideSplash();
        sm->HideLoading();
        sm->OpenScene(SceneID::Home, {}, SceneOpenType::Additive);
    }
    if (Gameplay* gp = Gameplay::Instance()) gp->Init();
    Analytics::LogEvent(LevelEvent(Profile::CurrentLevel(), "home"));
    // Memory of the last race went with its scene: nothing is collected here.
}

// Play moves the machine out of this state, so the error is logged and the race started once, not
// on each frame.
void InitState::Execute()
{
    const SceneManager* sm = SceneManager::Instance();
    if (!sm || !sm->CouldNotLoad(SceneID::Home)) return;
    Gameplay* gp = Gameplay::Instance();
    if (!gp) return;
    engine::Log::Errorf("[GameState] there is no home screen to start the race from; it starts by itself");
    gp->Play();
}

void PlayState::Enter()
{
    Analytics::LogEvent(LevelEvent(Profile::CurrentLevel(), "start"));
    if (Ads* ads = Ads::Instance()) ads->SetInterstitialAllowed(false);
}

void PlayState::Execute()
{
    if (Gameplay* gp = Gameplay::Instance()) gp->DoFrame();
}

void PlayState::Exit()
{
    if (Ads* ads = Ads::Instance()) ads->SetInterstitialAllowed(true);
}

void WinState::Enter()
{
    enteredAt_ = engine::Time::RealtimeSinceStartup();
    movedOn_ = false;
    Gameplay* gp = Gameplay::Instance();
    Profile* profile = Profile::Instance();
    // Taken before the level is raised below, so that the events here name the level just raced.
    const int level = profile ? profile->Level() : 0;
    const Character* player = gp ? gp->Player() : nullptr;

    if (gp) {
        Analytics::LogEvent(LevelEvent(level, "finish_pos_" + std::to_string(gp->PlayerPosition())));
        // Measured from the stamp Play leaves at its end: a start at 12.50 and a finish at 55.75
        // give "finish_time_43.25".
        const double seconds = engine::Time::RealtimeSinceStartup() - static_cast<double>(gp->StartRaceTime());
        char time[32];
        std::snprintf(time, sizeof time, "finish_time_%.2f", seconds);
        Analytics::LogEvent(LevelEvent(level, time));
        Analytics::LogEvent(LevelEvent(level, "finish_fail_" + std::to_string(player ? player->FailCount() : 0)));
        const std::vector<int>& fails = gp->FailList();
        for (int f : fails) Analytics::LogEvent(LevelEvent(level, "pattern_" + std::to_string(f) + "_fail"));
        if (const Platform* platform = gp->Platform()) {
            for (const engine::Ref<Obstacle>& ref : platform->AllObstacles()) {
                const Obstacle* o = ref.Get();
                if (!o) continue;
                // With fails {2, 5}, an ordinary obstacle 5 sends only its fail event, while a
                // Hole with index 5 sends both. typeid matches Hole itself, not a class derived
                // from it.
                const bool failed = std::find(fails.begin(), fails.end(), o->Index()) != fails.end();
                // A hole is reported done even when the player fell into it.
                if (failed && typeid(*o) != typeid(Hole)) continue;
                Analytics::LogEvent(LevelEvent(level, "pattern_" + std::to_string(o->Index()) + "_done"));
            }
        }
        gp->Finish();
    }
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySFX("success");
    if (profile) {
        // IEFinish logs its last event about a second later with the current level minus one, so
        // it relies on this raise.
        profile->SetLevel(OneMore(level));
        profile->SetPlayCount(OneMore(profile->PlayCount()));
    }
    // Coins by place, counted up by the result screen; saved with the level in one write.
    RaceReward::GrantFinish(gp ? gp->PlayerPosition() : 0);
    if (SceneManager* sm = SceneManager::Instance()) {
        sm->CloseScene(SceneID::Home);
        sm->OpenScene(SceneID::Result, true, SceneOpenType::Additive);
    }
    if (const Preference* pref = Preference::Instance(); pref && pref->VibrationOn())
        if (Ravo::Utils* utils = Ravo::Utils::Instance()) utils->VibrateHeavy();
    Feedback::Finished();
}

void WinState::Execute()
{
    // IEFinish waits 0.5 s twice, then swings the camera for 1 s: about 2 s in all. A longer
    // sequence needs a larger value here.
    constexpr double kFinishSequence = 3; // seconds: the celebration, the podium and the camera swing
    SceneManager* sm = SceneManager::Instance();
    if (movedOn_ || !sm || !sm->CouldNotLoad(SceneID::Result)) return;
    if (engine::Time::RealtimeSinceStartup() - enteredAt_ < kFinishSequence) return;
    // Set before the reload, so that later frames in this state return early.
    movedOn_ = true;
    engine::Log::Errorf("[GameState] there is no result screen to go on from; the next race follows");
    sm->ReloadScene(SceneID::Gameplay);
}

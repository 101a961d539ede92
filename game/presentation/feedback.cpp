#include "game/presentation/feedback.h"

#include <cstdint>
#include <cstring>

#include "engine/core/time.h"
#include "engine/tween/tweens.h"
#include "game/presentation/race_effects.h"
#include "game/presentation/sound_keys.h"
#include "game/presentation/sound_manager.h"
#include "game/race/environment_data.h"
#include "game/race/game_const.h"
#include "game/race/platform.h"
#include "game/util/device_utils.h"

namespace Feedback
{
namespace
{
SoundManager* Sound() { return SoundManager::IsShuttingDown() ? nullptr : SoundManager::Instance(); }

Ravo::Utils* Haptics() { return Ravo::Utils::IsShuttingDown() ? nullptr : Ravo::Utils::Instance(); }

void Play(const char* key)
{
    if (SoundManager* s = Sound()) s->PlaySFX(key);
}

/// A repeating sound at a pitch of its own each time, so twenty leaps do not sound like one.
void PlayVaried(const char* key, float spread)
{
    if (SoundManager* s = Sound()) s->PlaySFX(key, VariedPitch(spread));
}

void Vibrate(Ravo::Utils::VibrationLevel level)
{
    Ravo::Utils* u = Haptics();
    if (!u) return;
    switch (level) {
    case Ravo::Utils::VibrationLevel::Flash: u->VibrateFlash(); break;
    case Ravo::Utils::VibrationLevel::Light: u->VibrateLight(); break;
    case Ravo::Utils::VibrationLevel::Medium: u->VibrateMedium(); break;
    case Ravo::Utils::VibrationLevel::Heavy: u->VibrateHeavy(); break;
    }
}

uint32_t pitchState = 0x9E3779B9u; ///< xorshift32, apart from the race's random source
double lastOvertake = -1e9;        ///< real seconds of the last overtaking sound
} // namespace

float VariedPitch(float spread)
{
    pitchState ^= pitchState << 13;
    pitchState ^= pitchState >> 17;
    pitchState ^= pitchState << 5;
    const float u = static_cast<float>(pitchState >> 8) / static_cast<float>(1u << 24); // 0..1
    return 1.f + spread * (2.f * u - 1.f);
}

void AimStarted() { Play(SoundKeys::Aim); }

void TookOff(const engine::Vector3& at, bool highJump)
{
    if (highJump) {
        Play(SoundKeys::HighJump);
        if (RaceEffects* fx = RaceEffects::Current()) fx->HighJumpTakeOff(at);
    } else
        PlayVaried(SoundKeys::Jump, 0.06f);
    Vibrate(Ravo::Utils::VibrationLevel::Light);
}

void Landed(bool good)
{
    PlayVaried(SoundKeys::Land, 0.1f);
    if (good) Vibrate(Ravo::Utils::VibrationLevel::Medium);
}

void Crashed(const engine::Vector3& at)
{
    PlayVaried(SoundKeys::Hit, 0.05f);
    Vibrate(Ravo::Utils::VibrationLevel::Heavy);
    if (RaceEffects* fx = RaceEffects::Current()) fx->Crash(at);
}

void FellIntoHole(const engine::Vector3& at)
{
    Play(SoundKeys::Fall);
    Vibrate(Ravo::Utils::VibrationLevel::Heavy);
    if (RaceEffects* fx = RaceEffects::Current()) fx->HoleFall(at);
}

void Burst(const engine::Vector3&)
{
    PlayVaried(SoundKeys::Burst, 0.1f);
    if (RaceEffects* fx = RaceEffects::Current()) fx->Shake(0.25f, 0.2f);
}

void BoxTaken()
{
    Play(SoundKeys::Pickup);
    Vibrate(Ravo::Utils::VibrationLevel::Flash);
}

void NitroStarted()
{
    Play(SoundKeys::Nitro);
    if (RaceEffects* fx = RaceEffects::Current()) fx->NitroStarted();
}

void NitroEnded()
{
    Play(SoundKeys::NitroEnd);
    if (RaceEffects* fx = RaceEffects::Current()) fx->NitroEnded();
}

void OnPodium(engine::Transform& runner)
{
    if (RaceEffects* fx = RaceEffects::Current()) fx->OnPodium(runner);
}

void StandingChanged(int oldPlace, int newPlace)
{
    if (oldPlace <= 0 || newPlace <= 0 || oldPlace == newPlace) return;
    const double now = engine::Time::RealtimeSinceStartup();
    if (now >= lastOvertake && now - lastOvertake < kOvertakeGap) return; // (a clock that restarted counts as apart)
    lastOvertake = now;
    PlayVaried(newPlace < oldPlace ? SoundKeys::Overtake : SoundKeys::Overtaken, 0.05f);
}

void Finished()
{
    // The win state's heavy beat, then two lighter ones: a short "ta-da" in the hand.
    engine::Tweens::DelayedCall(0.16f, [] { Vibrate(Ravo::Utils::VibrationLevel::Medium); });
    engine::Tweens::DelayedCall(0.30f, [] { Vibrate(Ravo::Utils::VibrationLevel::Medium); });
}

const char* ThemeMusic(const char* themeName)
{
    if (themeName && std::strcmp(themeName, "Beach") == 0) return SoundKeys::MusicBeach;
    if (themeName && std::strcmp(themeName, "Forest") == 0) return SoundKeys::MusicForest;
    return SoundKeys::MusicWildWest;
}

void RaceReady(const Platform* track)
{
    SoundManager* s = Sound();
    if (!s) return;
    // Every clip of the race read now, so the first leap or fall never waits for a file.
    for (const char* key : {SoundKeys::Success, SoundKeys::Aim, SoundKeys::Jump, SoundKeys::HighJump, SoundKeys::Land,
                            SoundKeys::Hit, SoundKeys::Fall, SoundKeys::Burst, SoundKeys::Pickup, SoundKeys::Nitro,
                            SoundKeys::NitroEnd, SoundKeys::Overtake, SoundKeys::Overtaken})
        s->GetAudioClip(key);
    const char* theme = GameConst::ThemeNameList.empty() ? nullptr : GameConst::ThemeNameList.front().c_str();
    if (const EnvironmentData* env = track ? track->Environment() : nullptr)
        for (const std::string& name : GameConst::ThemeNameList)
            if (EnvironmentData::Find(name) == env) theme = name.c_str();
    s->SetBackgroundMusic(ThemeMusic(theme));
    s->DuckMusic(false);
}

void ResultShown(int place)
{
    SoundManager* s = Sound();
    if (!s) return;
    s->DuckMusic(true);
    switch (place) {
    case 1: s->PlaySFX(SoundKeys::Result1st); break;
    case 2: s->PlaySFX(SoundKeys::Result2nd); break;
    case 3: s->PlaySFX(SoundKeys::Result3rd); break;
    default: s->PlaySFX(SoundKeys::ResultLose); break;
    }
}

void ControlClicked() { PlayVaried(SoundKeys::Click, 0.03f); }

void DialogOpened() { Play(SoundKeys::PopupOpen); }

void DialogClosed() { Play(SoundKeys::PopupClose); }
} // namespace Feedback

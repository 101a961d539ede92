#pragma once
// What the player hears and feels: one call per moment of the game, each playing its clip
// through the SoundManager (with a little pitch variety where a sound repeats) and its
// vibration through Ravo::Utils, both honouring the player's settings, and starting the
// race's visual effect of the moment where there is one (RaceEffects).
//
//   Feedback::TookOff(runner.transform().Position(), highJump);   // from the player's runner
//
// Race calls are made for the player's runner only; bots stay quiet but for overtaking.
// Nothing here allocates in a race frame, and nothing draws from the race's random source
// (a seed replays the same race whatever the settings).
#include "engine/core/math.h"

namespace engine
{
class Transform;
}
class Platform;

namespace Feedback
{
// The player's runner.
void AimStarted();
/// Light vibration; a high jump has its own sound and take-off effect.
void TookOff(const engine::Vector3& at, bool highJump);
/// Back on the road at the end of a jump; a good landing (not into a hole) vibrates medium.
void Landed(bool good);
/// Knocked down by an obstacle: heavy vibration, a shake and the crash effect.
void Crashed(const engine::Vector3& at);
/// Dropped into a hole: heavy vibration, a shake and the "OOPS!" beat.
void FellIntoHole(const engine::Vector3& at);
/// A wall or crates burst as the player's runner went into them.
void Burst(const engine::Vector3& at);
/// A power-up box: a tick of vibration.
void BoxTaken();
void NitroStarted();
void NitroEnded();
/// The player's standing changed: up (passed a bot) or down (a bot went by).
void StandingChanged(int oldPlace, int newPlace);
/// The finish line: the rest of the finish's vibration pattern (the win state gives its first beat).
void Finished();
/// The player's runner stands on the podium: it turns to face the camera.
void OnPodium(engine::Transform& runner);

// Around the race.
/// A race scene is set up: its theme's music loop, not ducked.
void RaceReady(const Platform* track);
/// The result screen shows the player's place: its own sound (a win differs from a loss), the
/// music ducked under it.
void ResultShown(int place);
void ControlClicked();
void DialogOpened();
void DialogClosed();

/// The music loop of a theme by its name (the first theme's for an unknown one).
const char* ThemeMusic(const char* themeName);
/// A pitch near 1 (within +-spread) from the feedback's own generator.
float VariedPitch(float spread);
/// Real seconds that two overtaking sounds keep apart (a pack swapping places is one swish).
inline constexpr double kOvertakeGap = 0.35;
} // namespace Feedback

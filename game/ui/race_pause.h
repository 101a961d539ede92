#pragma once
// Holds a running race still while the player is away from it: behind a dialog over it (the
// back key's exit question) or while the game has lost the player (window focus, background).
// Time stands (physics, motion, animation, scaled tweens and routines), the race's own tweens
// and delayed calls wait even where they count unscaled time, and the world's pointer is held
// (a press the runner had ends for it after the pause). The UI goes on, on unscaled time.
//
//   pause.Set(RacePause::Reason::Dialog, true, raceRoot);   // stands until every reason is cleared
#include <cstdint>
#include <vector>

#include "engine/tween/tween_handle.h"

namespace engine
{
class SceneObject;
class World;
} // namespace engine

namespace Ravo
{
class RacePause
{
public:
    enum class Reason : uint8_t
    {
        Dialog = 1, ///< a dialog is over the race
        Focus = 2,  ///< the player has left the game
    };
    RacePause() = default;
    RacePause(const RacePause&) = delete;
    RacePause& operator=(const RacePause&) = delete;
    ~RacePause() { Release(); }

    /// Sets or clears one reason. raceRoot: the race scene's object, whose tweens wait.
    void Set(Reason reason, bool on, engine::SceneObject& raceRoot);
    bool Has(Reason reason) const { return (reasons_ & static_cast<uint8_t>(reason)) != 0; }
    bool Paused() const { return reasons_ != 0; }
    /// Every frame while paused: time stays stopped whatever set it meanwhile.
    void Keep() const;
    /// Lets the race go, whatever the reasons (the race scene goes away).
    void Release();
    /// Real seconds the last pause lasted, from its start to its release.
    double LastHeldSeconds() const { return lastHeldSeconds_; }

private:
    void Hold(engine::SceneObject& raceRoot);

    uint8_t reasons_ = 0;
    float timeScale_ = 1;                   ///< what the time scale was before the pause
    std::vector<engine::TweenHandle> held_; ///< the race's tweens this pause stopped
    engine::World* world_ = nullptr;        ///< whose input is held
    double heldAt_ = 0;                     ///< real time the pause began
    double lastHeldSeconds_ = 0;
};
} // namespace Ravo

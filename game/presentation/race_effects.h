#pragma once
// What the race shows besides the race itself: the marker over the player's runner (with a
// "YOU" tag on the podium, where the player turns to face the camera); a short
// camera shake and the "OOPS!" beat of a fall into a hole; the burst of stars of a crash; the
// high jump's take-off burst; the nitro's trail and wider view. It sits on the race scene's root
// beside Gameplay; the Feedback calls reach it there. Allocation-free in a race frame.
//
//   if (RaceEffects* fx = RaceEffects::Current()) fx->Shake(0.6f, 0.35f);
#include <array>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/tween/tween_handle.h"

namespace engine
{
class LineRenderer;
class ParticleSystem;
class RectLayout;
class SceneObject;
class Transform;
} // namespace engine

class RaceEffects : public engine::Component
{
public:
    /// The effects of the race scene loaded now (beside its Gameplay), or none.
    static RaceEffects* Current();

    /// The camera trembles for seconds, strength world units at first, dying away.
    void Shake(float strength, float seconds);
    /// A knock-down: stars burst where the runner hit, and a small shake.
    void Crash(const engine::Vector3& at);
    /// A drop into a hole: a shake and the "OOPS!" beat.
    void HoleFall(const engine::Vector3& at);
    /// A high jump leaves the ground here: a ring of sparks and a puff of dust.
    void HighJumpTakeOff(const engine::Vector3& at);
    /// The player's nitro: a flame trail behind the runner and the wider view while it lasts.
    void NitroStarted();
    void NitroEnded();
    /// The player's runner stands on the podium: it turns round to face the camera.
    void OnPodium(engine::Transform& runner);

    bool Shaking() const { return shakeLeft_ > 0; }
    bool TrailShown() const { return trailOn_; }
    /// The marker's place on the screen, 0..1 each way (y up), as last placed.
    engine::Vector2 MarkerViewport() const { return markerViewport_; }

    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override;

    // Scene set-up.
    engine::Ref<engine::SceneObject> marker;        ///< HUD object put over the player's runner
    engine::Ref<engine::SceneObject> markerTag;     ///< its "YOU" tag, shown on the podium
    engine::Ref<engine::SceneObject> oops;          ///< HUD "OOPS!" of a fall into a hole
    engine::Ref<engine::ParticleSystem> crashFx;    ///< stars of a knock-down
    engine::Ref<engine::ParticleSystem> crashDust;  ///< its puff of dust (reads on pale sand)
    engine::Ref<engine::ParticleSystem> highJumpFx; ///< sparks of a high jump's take-off
    engine::Ref<engine::LineRenderer> trail;        ///< the nitro's flame trail
    float markerHeight = 5.6f;                      ///< units above the runner's origin where the marker points
    float podiumTagHeight = -1.f; ///< units above the runner's origin (its feet) the podium tag hangs under
    float trailLength = 13;       ///< units behind the runner the trail reaches
    float trailHeight = 1.8f;     ///< units above the runner's origin the trail runs at

    static constexpr int kTrailPoints = 12;

private:
    void PlaceMarker();
    void UpdateShake();
    void UpdateTrail();

    engine::Vector3 shakeOffset_{0}; ///< the sub camera's offset put on last frame
    float shakeLeft_ = 0, shakeSeconds_ = 0, shakeStrength_ = 0;
    float shakeClock_ = 0; ///< seconds into the shake: the wobble's phase
    bool trailOn_ = false;
    std::array<engine::Vector3, kTrailPoints> trailPoints_{};
    engine::Vector2 markerViewport_{0.5f, 0.5f};
    float markerClock_ = 0; ///< seconds, the arrow's bob
    engine::TweenHandle oopsTween_, oopsHide_, turnTween_;
};

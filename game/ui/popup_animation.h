#pragma once
// The two ways a dialog comes and goes: flying between two positions, or popping by scale.
#include "engine/core/math.h"
#include "engine/tween/tweens.h"
#include "game/ui/scene_base.h"

namespace Ravo
{
class PopupAnimation : public engine::Component
{
public:
    virtual void AnimateIn();
    virtual void AnimateOut();

    engine::Ref<Popup> popup;

protected:
    void ReportIn();
    void ReportOut();
};

/// Flies the target from `from` to `to` (in) and back (out): fast start, slow finish.
class PopupFlyingAnimation : public PopupAnimation
{
public:
    void AnimateIn() override;
    void AnimateOut() override;
    /// Runs only during a flight.
    void Awake() override { SetEnabled(false); }
    void Update() override;

    engine::Ref<engine::SceneObject> target;
    engine::Vector2 from{0, 0};
    engine::Vector2 to{0, 0};
    float duration = 0.5f;
    float time = 0;
    float direction = 1;
    float targetTime = 0;
};

/// Scales the dialog from 0 to 1 with an overshoot (in) and back to 0 (out), 0.3 s each.
class PopupPoppingAnimation : public PopupAnimation
{
public:
    void AnimateIn() override;
    void AnimateOut() override;

    float duration = 0.3f;

private:
    engine::TweenHandle tween_;
};
} // namespace Ravo

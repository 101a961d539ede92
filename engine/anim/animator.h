#pragma once
// Plays an animator controller on a model: parameters set by game code (SetTrigger, SetBool,
// ...) drive the controller's transitions, and the current state's procedural clip moves the
// model's parts. Evaluated by the animation system after every Update of the frame, on scaled
// time times `speed` (0 freezes the model in its pose, 1.6 plays 60 % faster).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/anim/pose_binding.h"
#include "engine/core/component.h"

namespace engine
{
class Animator : public Component
{
public:
    std::string controller; ///< asset path of the controller ("Animators/Runner"); read on wake
    float speed = 1;        ///< playback rate; 0 freezes

    /// Uses this controller from now on (enters its default state).
    void SetController(std::shared_ptr<const AnimatorController> c);
    const std::shared_ptr<const AnimatorController>& Controller() const { return controller_; }

    // Parameters. An unknown name is logged once per controller and ignored.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    bool HasParameter(std::string_view name) const;

    /// Jumps to a state now, at a normalised time of its clip; unknown states are logged.
    void Play(std::string_view state, float normalizedTime = 0);
    /// Blends into a state over seconds.
    void CrossFade(std::string_view state, float seconds);

    /// The state playing (the one being left, during a cross-fade); empty without a controller.
    const std::string& CurrentStateName() const;
    bool IsInState(std::string_view state) const;
    /// Time in the current state over its clip's duration (above 1 once a clip has looped).
    float NormalizedTime() const;
    bool IsInTransition() const { return next_ >= 0; }
    /// The state being blended into, or empty.
    std::string_view NextStateName() const;

    /// Finds the parts again (after the model's hierarchy changed) and notes their rest pose.
    void Rebind();
    /// Advances by dt seconds of animation time (the system passes frame time times speed).
    void Evaluate(float dt);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AnimationSystem;
    bool EnsureController();
    int Param(std::string_view name, bool logMissing = true) const;
    bool ConditionsHold(const AnimatorTransition& t) const;
    const AnimatorTransition* PickTransition() const;
    void StartTransition(const AnimatorTransition& t);
    void Enter(int state, float normalizedTime);
    void WritePose();

    std::shared_ptr<const AnimatorController> controller_;
    PoseBinding pose_;
    std::vector<float> values_; ///< per parameter; bools and triggers are 0 or 1
    int state_ = -1, next_ = -1;
    float time_ = 0, nextTime_ = 0;     ///< seconds in the current and the next state
    float fade_ = 0, fadeDuration_ = 0; ///< cross-fade progress, seconds
    bool poseDirty_ = true;
    bool loadTried_ = false;
    mutable bool noControllerLogged_ = false; ///< the missing controller has been reported
    int slot_ = -1;
};
} // namespace engine

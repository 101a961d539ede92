/*
 * Runs a controller's state machine for one model: Evaluate moves the clocks on, starts at most
 * one transition, then samples the clips of one or two states into the pose. Parameters are floats
 * in values_, indexed like the controller's parameter list, and the setters just store them for
 * the next Evaluate to read. next_ is -1 unless a cross-fade runs, in which case state_ is the
 * state being left. The controller is loaded on first need, so code that reads states first calls
 * EnsureController or tests controller_.
 */
#include "engine/anim/animator.h"

#include <algorithm>

#include "engine/anim/animation_system.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace engine
{
bool Animator::EnsureController()
{
    if (controller_) return true;
    if (loadTried_ || controller.empty()) return false;
    // Set before the load, so a path that fails is tried and logged once, not again at later
    // setters and frames. An empty path returns above without setting it, so a path assigned after
    // waking still loads.
    loadTried_ = true;
    auto c = AnimatorController::Load(controller);
    if (!c) {
        Log::Errorf("animator on '{}': controller '{}' could not be loaded; the model stays still", gameObject().Name(),
                    controller);
        return false;
    }
    SetController(std::move(c));
    return true;
}

void Animator::SetController(std::shared_ptr<const AnimatorController> c)
{
    // The old pose is undone while the parts are still bound, since the binding is what reaches
    // them.
    if (pose_.IsBound()) pose_.ApplyRest();
    pose_.Unbind();
    controller_ = std::move(c);
    // Also set for a null controller, so that clearing it does not bring back the one named by the
    // path.
    loadTried_ = true;
    state_ = next_ = -1;
    values_.clear();
    if (!controller_) return;
    // Same order as Parameters(), so a parameter's index is valid in values_ too. Triggers start
    // cleared whatever default was given.
    for (const AnimatorParameter& p : controller_->Parameters())
        values_.push_back(p.type == AnimatorParameterType::Trigger ? 0.f : p.defaultValue);
    Rebind();
    Enter(controller_->defaultState, 0);
}

void Animator::Rebind()
{
    if (!controller_) return;
    // Bind notes the parts as they stand as their rest pose, so an animated pose must be undone
    // first or it would become the new rest.
    if (pose_.IsBound()) pose_.ApplyRest();
    pose_.Bind(transform(), controller_->Clips(), "animator on '" + gameObject().Name() + "'");
    poseDirty_ = true;
}

int Animator::Param(std::string_view name, bool logMissing) const
{
    if (!controller_) {
        // Said once: a runner without its controller would repeat it at every jump and fall.
        if (logMissing && !noControllerLogged_) {
            noControllerLogged_ = true;
            Log::Warningf("animator on '{}': no controller; parameter '{}' and any later ones ignored",
                          gameObject().Name(), name);
        }
        return -1;
    }
    const int i = controller_->FindParameter(name);
    // logMissing is tested first, so HasParameter does not use up the one report that FirstMissing
    // grants for a name.
    if (i < 0 && logMissing && controller_->FirstMissing(name))
        Log::Warningf("animator on '{}': controller '{}' has no parameter '{}'", gameObject().Name(), controller_->name,
                      name);
    return i;
}

void Animator::SetTrigger(std::string_view name)
{
    EnsureController();
    if (const int i = Param(name); i >= 0) values_[static_cast<std::size_t>(i)] = 1.f;
}

void Animator::ResetTrigger(std::string_view name)
{
    EnsureController();
    if (const int i = Param(name); i >= 0) values_[static_cast<std::size_t>(i)] = 0.f;
}

void Animator::SetBool(std::string_view name, bool value)
{
    EnsureController();
    if (const int i = Param(name); i >= 0) values_[static_cast<std::size_t>(i)] = value ? 1.f : 0.f;
}

// Being const, the getters do not load the controller; until it is there they answer false or 0.
bool Animator::GetBool(std::string_view name) const
{
    const int i = Param(name);
    return i >= 0 && values_[static_cast<std::size_t>(i)] != 0.f;
}

void Animator::SetFloat(std::string_view name, float value)
{
    EnsureController();
    if (const int i = Param(name); i >= 0) values_[static_cast<std::size_t>(i)] = value;
}

float Animator::GetFloat(std::string_view name) const
{
    const int i = Param(name);
    return i >= 0 ? values_[static_cast<std::size_t>(i)] : 0.f;
}

// Integers share the float storage: whole numbers are exact up to 16777216, and GetInteger cuts
// off a fraction, so 2.9 reads as 2.
void Animator::SetInteger(std::string_view name, int value) { SetFloat(name, static_cast<float>(value)); }
int Animator::GetInteger(std::string_view name) const { return static_cast<int>(GetFloat(name)); }
bool Animator::HasParameter(std::string_view name) const { return Param(name, false) >= 0; }

// Switches at once and ends a running fade. The index is not checked here, so callers must pass a
// valid one. A normalized time of 0.5 in a 2 s clip sets time_ to 1.
void Animator::Enter(int state, float normalizedTime)
{
    state_ = state;
    next_ = -1;
    time_ = normalizedTime * controller_->StateDuration(state);
    fade_ = fadeDuration_ = 0;
    poseDirty_ = true;
}

void Animator::Play(std::string_view state, float normalizedTime)
{
    if (!EnsureController()) return;
    const int s = controller_->FindState(state);
    if (s < 0) {
        Log::Warningf("animator on '{}': controller '{}' has no state '{}'", gameObject().Name(), controller_->name,
                      state);
        return;
    }
    Enter(s, normalizedTime);
}

void Animator::CrossFade(std::string_view state, float seconds)
{
    if (!EnsureController()) return;
    const int s = controller_->FindState(state);
    if (s < 0) {
        Log::Warningf("animator on '{}': controller '{}' has no state '{}'", gameObject().Name(), controller_->name,
                      state);
        return;
    }
    // Without conditions the transition clears no triggers; a duration of 0 or less switches at
    // once.
    AnimatorTransition t;
    t.to = s;
    t.duration = seconds;
    StartTransition(t);
}

const std::string& Animator::CurrentStateName() const
{
    // A reference is returned, so the empty name needs storage that outlives the call.
    static const std::string none;
    if (!controller_ || state_ < 0) return none;
    return controller_->States()[static_cast<std::size_t>(state_)].name;
}

bool Animator::IsInState(std::string_view state) const { return CurrentStateName() == state; }

std::string_view Animator::NextStateName() const
{
    if (!controller_ || next_ < 0) return {};
    return controller_->States()[static_cast<std::size_t>(next_)].name;
}

// Not wrapped: 3 s in a 2 s clip gives 1.5. StateDuration falls back to 1, so the division never
// meets 0.
float Animator::NormalizedTime() const
{
    if (!controller_ || state_ < 0) return 0.f;
    return time_ / controller_->StateDuration(state_);
}

// An empty list counts as holding, which lets a transition run on its exit time alone.
bool Animator::ConditionsHold(const AnimatorTransition& t) const
{
    for (const AnimatorCondition& c : t.conditions) {
        // An index outside values_ blocks the transition; skipping it would let the remaining
        // conditions fire it.
        if (c.parameter < 0 || static_cast<std::size_t>(c.parameter) >= values_.size()) return false;
        const float v = values_[static_cast<std::size_t>(c.parameter)];
        bool ok = false;
        switch (c.mode) {
        case ConditionMode::If: ok = v != 0.f; break;
        case ConditionMode::IfNot: ok = v == 0.f; break;
        case ConditionMode::Greater: ok = v > c.threshold; break;
        case ConditionMode::Less: ok = v < c.threshold; break;
        case ConditionMode::Equals: ok = v == c.threshold; break;
        case ConditionMode::NotEqual: ok = v != c.threshold; break;
        }
        if (!ok) return false;
    }
    return true;
}

const AnimatorTransition* Animator::PickTransition() const
{
    const auto& all = controller_->Transitions();
    // During a fade the model counts as being in the state it is heading to. Otherwise an
    // any-state transition on a bool that stays true would restart its own fade at each
    // evaluation.
    const int target = next_ >= 0 ? next_ : state_;
    for (int i : controller_->AnyStateTransitions()) {
        const AnimatorTransition& t = all[static_cast<std::size_t>(i)];
        if (t.to == target && !t.canTransitionToSelf) continue;
        if ((!t.hasExitTime || NormalizedTime() >= t.exitTime) && ConditionsHold(t)) return &t;
    }
    // A running cross-fade is interrupted only by transitions from any state.
    if (next_ >= 0) return nullptr;
    for (int i : controller_->States()[static_cast<std::size_t>(state_)].transitions) {
        const AnimatorTransition& t = all[static_cast<std::size_t>(i)];
        if ((!t.hasExitTime || NormalizedTime() >= t.exitTime) && ConditionsHold(t)) return &t;
    }
    return nullptr;
}

void Animator::StartTransition(const AnimatorTransition& t)
{
    const auto& params = controller_->Parameters();
    // Uses up the triggers among the conditions, so one SetTrigger does not start a second
    // transition; bools and numbers keep their values.
    for (const AnimatorCondition& c : t.conditions)
        if (c.parameter >= 0 && params[static_cast<std::size_t>(c.parameter)].type == AnimatorParameterType::Trigger)
            values_[static_cast<std::size_t>(c.parameter)] = 0.f;
    if (t.duration <= 0) {
        Enter(t.to, 0);
        return;
    }
    // With a 0.1 s fade, an interruption at 0.06 s fades on from next_; at 0.04 s state_ stays the
    // source and the state barely begun is dropped.
    if (next_ >= 0 && fade_ >= fadeDuration_ * 0.5f) {
        // Interrupted past its middle: continue from the state it was heading to.
        state_ = next_;
        time_ = nextTime_;
    }
    next_ = t.to;
    nextTime_ = 0;
    fade_ = 0;
    fadeDuration_ = t.duration;
    poseDirty_ = true;
}

void Animator::WritePose()
{
    const auto& lib = controller_->Clips();
    const auto& states = controller_->States();
    pose_.Clear(0);
    if (const ProceduralClip* c = lib.Get(states[static_cast<std::size_t>(state_)].clip)) pose_.Sample(*c, time_, 0);
    float blend = 0;
    if (next_ >= 0) {
        pose_.Clear(1);
        if (const ProceduralClip* c = lib.Get(states[static_cast<std::size_t>(next_)].clip))
            pose_.Sample(*c, nextTime_, 1);
        // 0.025 s into a 0.1 s fade gives 0.25.
        blend = fadeDuration_ > 0 ? std::clamp(fade_ / fadeDuration_, 0.f, 1.f) : 1.f;
    }
    pose_.Apply(blend);
    poseDirty_ = false;
}

void Animator::Evaluate(float dt)
{
    if (!EnsureController() || controller_->States().empty()) return;
    if (state_ < 0) Enter(controller_->defaultState, 0);
    // With dt 0 and nothing changed the pose is not written again, though transitions are still
    // tested below.
    bool changed = poseDirty_;
    if (dt > 0) {
        const auto& states = controller_->States();
        time_ += dt * states[static_cast<std::size_t>(state_)].speed;
        if (next_ >= 0) {
            nextTime_ += dt * states[static_cast<std::size_t>(next_)].speed;
            // The fade runs on dt alone; the states' speeds scale just their clip times.
            fade_ += dt;
            if (fade_ >= fadeDuration_) {
                state_ = next_;
                time_ = nextTime_;
                next_ = -1;
            }
        }
        changed = true;
    }
    // Tested after the clocks have moved, so an exit time reached in this step counts now, and a
    // fade that has just ended opens the new state's own transitions.
    if (const AnimatorTransition* t = PickTransition()) {
        StartTransition(*t);
        changed = true;
    }
    // Comes after the pick, so a trigger gets one evaluation to be taken before it is dropped.
    if (controller_->dropUnusedTriggers) {
        const auto& params = controller_->Parameters();
        for (std::size_t i = 0; i < params.size(); ++i)
            if (params[i].type == AnimatorParameterType::Trigger) values_[i] = 0.f;
    }
    if (changed) WritePose();
}

void Animator::Awake() { EnsureController(); }
void Animator::OnEnable() { AnimationSystem::Of(world()).Add(*this); }
void Animator::OnDisable() { AnimationSystem::Of(world()).Remove(*this); }
} // namespace engine

#pragma once
// Handles to running tweens and sequences, with the chained settings and controls.
// A handle is two numbers, never a pointer: it stays safe to keep after its tween has ended
// (completed, killed, or dropped because its object was destroyed) and then reads inactive,
// so every call on it does nothing. Tweens are made through the `Tweens` facade (tweens.h).
#include <cstdint>
#include <functional>
#include <type_traits>

#include "engine/core/object.h"
#include "engine/tween/ease.h"

namespace engine
{
class Transform;

enum class LoopType
{
    Restart,     ///< each loop starts again from the start value
    Yoyo,        ///< every second loop plays backwards
    Incremental, ///< each loop goes on from where the last one ended (tweeners; sequences restart)
};

/// How a rotation tween reaches its Euler target.
enum class RotateMode
{
    Fast,          ///< the shortest way to the target orientation (never more than 180 degrees)
    FastBeyond360, ///< the Euler numbers as given: 0 -> 720 turns twice
};

namespace detail
{
struct TweenId
{
    uint32_t index = 0;
    uint32_t serial = 0; ///< 0 names no tween; unique for the life of the process
};
} // namespace detail

class TweenHandle;
class SequenceHandle;

/// Settings, controls and queries shared by tweens and sequences. Settings return the handle
/// so they chain; settings are read when the tween starts (give them in the frame it is made).
template <class Self>
class TweenControl
{
public:
    using Callback = std::function<void()>;

    // Settings.
    Self& SetEase(Ease ease);
    /// Back: overshoot (default 1.70158); Elastic: amplitude.
    Self& SetEase(Ease ease, float overshootOrAmplitude);
    Self& SetEase(Ease ease, float amplitude, float period);
    /// Seconds before the first loop starts (the start value is read when it ends).
    Self& SetDelay(float seconds);
    /// Number of plays; -1 loops without end. Inside a sequence endless loops count as one.
    Self& SetLoops(int loops, LoopType type = LoopType::Restart);
    /// true: counts unscaled time (runs on at time scale 0); false: scaled time (the default).
    Self& SetUpdate(bool unscaled);
    /// The end value is an offset from the start value.
    Self& SetRelative(bool relative = true);
    /// false keeps a completed tween alive (inactive only once killed), so it can be restarted.
    Self& SetAutoKill(bool autoKill);
    /// Key for Tweens::Kill(target). Objects also guard the tween: once the object is destroyed
    /// the tween stops silently, with no callback.
    Self& SetTarget(const void* key);
    Self& SetTarget(const Object& object) { return SetTargetObject(&object); }
    template <class T, class = std::enable_if_t<std::is_base_of_v<Object, T>>>
    Self& SetTarget(T* object)
    {
        return SetTargetObject(object);
    }
    /// A transform stands for its scene object (the key Tweens::Kill(&transform) looks for).
    Self& SetTarget(const Transform* transform);
    /// Guard only: the tween stops silently once this object is destroyed.
    Self& SetLink(const Object& object);
    Self& SetId(int id);

    // Callbacks. None runs after the target or link object has been destroyed.
    Self& OnStart(Callback fn);        ///< when the delay has passed and the start value is read
    Self& OnUpdate(Callback fn);       ///< after every step that changed the value
    Self& OnStepComplete(Callback fn); ///< at the end of every loop
    Self& OnComplete(Callback fn);     ///< at the end of the last loop
    Self& OnKill(Callback fn);         ///< when killed or auto-killed after completing

    // Controls. On a tween inside a sequence these do nothing (the sequence drives it).
    /// Stops the tween; complete = true first jumps to the end value and fires OnComplete.
    void Kill(bool complete = false);
    /// Jumps to the end value and fires OnComplete (endless loops: the end of this loop).
    void Complete();
    void Pause();
    void Play();
    void TogglePause();
    /// Back to the start value and playing.
    void Restart(bool includeDelay = true);
    /// Back to the start value, paused.
    void Rewind(bool includeDelay = true);

    // Queries.
    bool IsActive() const;
    bool IsPlaying() const;
    bool IsComplete() const;
    /// Seconds played after the delay (includeLoops: across all loops so far).
    float Elapsed(bool includeLoops = true) const;
    /// One loop, or all loops (negative for endless loops).
    float Duration(bool includeLoops = true) const;
    int CompletedLoops() const;
    explicit operator bool() const { return IsActive(); }
    /// Forgets the tween (does not stop it).
    void Reset() { id_ = {}; }

    detail::TweenId Id() const { return id_; }
    bool operator==(const TweenControl& o) const { return id_.index == o.id_.index && id_.serial == o.id_.serial; }

protected:
    TweenControl() = default;
    explicit TweenControl(detail::TweenId id) : id_(id) {}
    Self& SetTargetObject(const Object* object);
    Self& self() { return static_cast<Self&>(*this); }
    detail::TweenId id_;
};

/// A tween of one value (or a delayed call). Empty when default-made.
class TweenHandle : public TweenControl<TweenHandle>
{
public:
    TweenHandle() = default;
    explicit TweenHandle(detail::TweenId id) : TweenControl(id) {}
    TweenHandle(const SequenceHandle& s);
};

/// A timeline of tweens, intervals and callbacks. Build it in the frame it is made: tweens
/// added to it leave the running set and are driven by the sequence; their settings (delay,
/// loops, ease) count from the moment they are added. The sequence's own ease defaults to Linear.
class SequenceHandle : public TweenControl<SequenceHandle>
{
public:
    SequenceHandle() = default;
    explicit SequenceHandle(detail::TweenId id) : TweenControl(id) {}

    /// At the end of the timeline.
    SequenceHandle& Append(const TweenHandle& tween);
    /// At the start of the last added tween.
    SequenceHandle& Join(const TweenHandle& tween);
    /// At this second of the timeline (overlapping what is there).
    SequenceHandle& Insert(float atSeconds, const TweenHandle& tween);
    /// At the start, pushing everything else later.
    SequenceHandle& Prepend(const TweenHandle& tween);
    SequenceHandle& AppendInterval(float seconds);
    SequenceHandle& PrependInterval(float seconds);
    SequenceHandle& AppendCallback(Callback fn);
    SequenceHandle& InsertCallback(float atSeconds, Callback fn);
};

extern template class TweenControl<TweenHandle>;
extern template class TweenControl<SequenceHandle>;
} // namespace engine

#include "engine/tween/tween_handle.h"

#include <algorithm>
#include <limits>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/tween/tween_system.h"

namespace engine
{
namespace
{
/// The live record of a handle in the current world, with its system.
struct Live
{
    TweenSystem* system = nullptr;
    detail::TweenRecord* record = nullptr;
    explicit operator bool() const { return record != nullptr; }
};

Live Lookup(detail::TweenId id)
{
    Live l;
    if (id.serial == 0) return l;
    l.system = TweenSystem::Find();
    if (l.system) l.record = l.system->Resolve(id);
    return l;
}

/// Most-derived address, so a key made from any base pointer of an object matches.
const void* KeyOf(const Object* o) { return dynamic_cast<const void*>(o); }
} // namespace

template <class Self>
Self& TweenControl<Self>::SetEase(Ease ease)
{
    if (auto l = Lookup(id_)) l.record->ease = ease;
    return self();
}

template <class Self>
Self& TweenControl<Self>::SetEase(Ease ease, float overshootOrAmplitude)
{
    if (auto l = Lookup(id_)) {
        l.record->ease = ease;
        l.record->overshoot = overshootOrAmplitude;
    }
    return self();
}

template <class Self>
Self& TweenControl<Self>::SetEase(Ease ease, float amplitude, float period)
{
    if (auto l = Lookup(id_)) {
        l.record->ease = ease;
        l.record->overshoot = amplitude;
        l.record->period = period;
    }
    return self();
}

template <class Self>
Self& TweenControl<Self>::SetDelay(float seconds)
{
    if (auto l = Lookup(id_)) l.record->delay = std::max(seconds, 0.f);
    return self();
}

template <class Self>
Self& TweenControl<Self>::SetLoops(int loops, LoopType type)
{
    if (auto l = Lookup(id_)) {
        if (l.record->nested) {
            Log::Warning("loops of a tween inside a sequence are fixed when it is added");
            return self();
        }
        l.record->loops = loops < 0 ? -1 : std::max(loops, 1);
        l.record->loopType = type;
    }
    return self();
}

template <class Self>
Self& TweenControl<Self>::SetUpdate(bool unscaled)
{
    if (auto l = Lookup(id_)) l.record->unscaled = unscaled;
    return self();
}

template <class Self>
Self& TweenControl<Self>::SetRelative(bool relative)
{
    if (auto l = Lookup(id_)) l.record->relative = relative;
    return self();
}

template <class Self>
Self& TweenControl<Self>::SetAutoKill(bool autoKill)
{
    if (auto l = Lookup(id_)) l.record->autoKill = autoKill;
    return self();
}

template <class Self>
Self& TweenControl<Self>::SetTarget(const void* key)
{
    if (auto l = Lookup(id_)) l.record->targetKey = key;
    return self();
}

template <class Self>
Self& TweenControl<Self>::SetTargetObject(const Object* object)
{
    if (!object) return SetTarget(static_cast<const void*>(nullptr));
    if (auto l = Lookup(id_)) {
        l.record->targetKey = KeyOf(object);
        SetLink(*object);
    }
    return self();
}

template <class Self>
Self& TweenControl<Self>::SetTarget(const Transform* transform)
{
    return transform ? SetTargetObject(&transform->Object()) : SetTarget(static_cast<const void*>(nullptr));
}

template <class Self>
Self& TweenControl<Self>::SetLink(const Object& object)
{
    if (auto l = Lookup(id_)) {
        l.record->guard = object.GetHandle();
        l.record->guardIsComponent = dynamic_cast<const Component*>(&object) != nullptr;
    }
    return self();
}

template <class Self>
Self& TweenControl<Self>::SetId(int id)
{
    if (auto l = Lookup(id_)) {
        l.record->id = id;
        l.record->hasId = true;
    }
    return self();
}

namespace
{
void SetCallback(detail::TweenId id, std::function<void()> detail::TweenRecord::*slot, uint8_t bit,
                 std::function<void()> fn)
{
    if (auto l = Lookup(id)) {
        detail::TweenRecord& r = *l.record;
        if (fn)
            r.callbacks |= bit;
        else
            r.callbacks &= static_cast<uint8_t>(~bit);
        r.*slot = std::move(fn);
        ++r.callbackVersion;
    }
}
} // namespace

template <class Self>
Self& TweenControl<Self>::OnStart(Callback fn)
{
    SetCallback(id_, &detail::TweenRecord::onStart, detail::OnStartBit, std::move(fn));
    return self();
}

template <class Self>
Self& TweenControl<Self>::OnUpdate(Callback fn)
{
    SetCallback(id_, &detail::TweenRecord::onUpdate, detail::OnUpdateBit, std::move(fn));
    return self();
}

template <class Self>
Self& TweenControl<Self>::OnStepComplete(Callback fn)
{
    SetCallback(id_, &detail::TweenRecord::onStepComplete, detail::OnStepCompleteBit, std::move(fn));
    return self();
}

template <class Self>
Self& TweenControl<Self>::OnComplete(Callback fn)
{
    SetCallback(id_, &detail::TweenRecord::onComplete, detail::OnCompleteBit, std::move(fn));
    return self();
}

template <class Self>
Self& TweenControl<Self>::OnKill(Callback fn)
{
    SetCallback(id_, &detail::TweenRecord::onKill, detail::OnKillBit, std::move(fn));
    return self();
}

template <class Self>
void TweenControl<Self>::Kill(bool complete)
{
    if (auto l = Lookup(id_)) l.system->Kill(*l.record, complete);
}

template <class Self>
void TweenControl<Self>::Complete()
{
    if (auto l = Lookup(id_)) l.system->Complete(*l.record);
}

template <class Self>
void TweenControl<Self>::Pause()
{
    if (auto l = Lookup(id_); l && !l.record->nested) l.record->playing = false;
}

template <class Self>
void TweenControl<Self>::Play()
{
    if (auto l = Lookup(id_); l && !l.record->nested) l.record->playing = true;
}

template <class Self>
void TweenControl<Self>::TogglePause()
{
    if (auto l = Lookup(id_); l && !l.record->nested) l.record->playing = !l.record->playing;
}

template <class Self>
void TweenControl<Self>::Restart(bool includeDelay)
{
    if (auto l = Lookup(id_)) l.system->Restart(*l.record, includeDelay, true);
}

template <class Self>
void TweenControl<Self>::Rewind(bool includeDelay)
{
    if (auto l = Lookup(id_)) l.system->Restart(*l.record, includeDelay, false);
}

template <class Self>
bool TweenControl<Self>::IsActive() const
{
    return static_cast<bool>(Lookup(id_));
}

template <class Self>
bool TweenControl<Self>::IsPlaying() const
{
    auto l = Lookup(id_);
    return l && l.record->playing && !l.record->complete;
}

template <class Self>
bool TweenControl<Self>::IsComplete() const
{
    auto l = Lookup(id_);
    return l && l.record->complete;
}

template <class Self>
float TweenControl<Self>::Elapsed(bool includeLoops) const
{
    auto l = Lookup(id_);
    if (!l || !l.record->started) return 0;
    const auto& r = *l.record;
    return includeLoops ? static_cast<float>(r.loopsDone) * r.duration + r.pos : r.pos;
}

template <class Self>
float TweenControl<Self>::Duration(bool includeLoops) const
{
    auto l = Lookup(id_);
    if (!l) return 0;
    const auto& r = *l.record;
    if (!includeLoops) return r.duration;
    return r.loops < 0 ? -1.f : r.duration * static_cast<float>(std::max(r.loops, 1));
}

template <class Self>
int TweenControl<Self>::CompletedLoops() const
{
    auto l = Lookup(id_);
    if (!l) return 0;
    return l.record->loopsDone + (l.record->complete ? 1 : 0);
}

template class TweenControl<TweenHandle>;
template class TweenControl<SequenceHandle>;

TweenHandle::TweenHandle(const SequenceHandle& s) : TweenControl(s.Id()) {}

namespace
{
detail::TweenRecord* Sequence(detail::TweenId id, TweenSystem*& system)
{
    auto l = Lookup(id);
    system = l.system;
    if (!l) return nullptr;
    if (l.record->kind != detail::TweenKind::Sequence) return nullptr;
    return l.record;
}
} // namespace

SequenceHandle& SequenceHandle::Append(const TweenHandle& tween)
{
    TweenSystem* sys;
    if (auto* s = Sequence(id_, sys)) sys->Nest(*s, tween.Id(), s->duration);
    return *this;
}

SequenceHandle& SequenceHandle::Join(const TweenHandle& tween)
{
    TweenSystem* sys;
    if (auto* s = Sequence(id_, sys)) sys->Nest(*s, tween.Id(), s->lastJoinAt);
    return *this;
}

SequenceHandle& SequenceHandle::Insert(float atSeconds, const TweenHandle& tween)
{
    TweenSystem* sys;
    if (auto* s = Sequence(id_, sys)) sys->Nest(*s, tween.Id(), atSeconds);
    return *this;
}

SequenceHandle& SequenceHandle::Prepend(const TweenHandle& tween)
{
    TweenSystem* sys;
    auto* s = Sequence(id_, sys);
    if (!s || s->started) {
        if (s) Log::Warning("sequence: cannot add to a sequence that has started");
        return *this;
    }
    detail::TweenRecord* c = sys->Resolve(tween.Id());
    if (!c || c->nested || c == s || c->started) {
        Log::Warning("sequence: this tween cannot be prepended");
        return *this;
    }
    const float span = c->delay + c->duration * static_cast<float>(std::max(c->loops, 1));
    sys->ShiftSequence(*s, span);
    sys->Nest(*s, tween.Id(), 0);
    return *this;
}

SequenceHandle& SequenceHandle::AppendInterval(float seconds)
{
    TweenSystem* sys;
    if (auto* s = Sequence(id_, sys)) sys->AddSequenceInterval(*s, seconds, false);
    return *this;
}

SequenceHandle& SequenceHandle::PrependInterval(float seconds)
{
    TweenSystem* sys;
    if (auto* s = Sequence(id_, sys)) sys->AddSequenceInterval(*s, seconds, true);
    return *this;
}

SequenceHandle& SequenceHandle::AppendCallback(Callback fn)
{
    TweenSystem* sys;
    if (auto* s = Sequence(id_, sys)) sys->AddSequenceCallback(*s, s->duration, std::move(fn));
    return *this;
}

SequenceHandle& SequenceHandle::InsertCallback(float atSeconds, Callback fn)
{
    TweenSystem* sys;
    if (auto* s = Sequence(id_, sys)) sys->AddSequenceCallback(*s, atSeconds, std::move(fn));
    return *this;
}
} // namespace engine

#include "engine/tween/tweens.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/tween/tween_system.h"

namespace engine
{
namespace
{
using detail::kTweenAllAxes;
using detail::kTweenAxisX;
using detail::kTweenAxisY;
using detail::kTweenAxisZ;
using detail::TweenKind;
using detail::TweenRecord;

/// A new record in the current world's system, or null (with an error) when it cannot be made.
TweenRecord* Make(TweenKind kind, float duration, detail::TweenId& id, const char* what)
{
    TweenSystem* sys = TweenSystem::Get();
    if (!sys) {
        Log::Errorf("tween ({}) not made: there is no world", what);
        return nullptr;
    }
    id = sys->Create(kind);
    TweenRecord* r = sys->Resolve(id);
    r->duration = std::max(duration, 0.f);
    return r;
}

template <class T>
TweenHandle MakeAccess(TweenKind kind, Tweens::Getter<T> get, Tweens::Setter<T> set, Vector4 end, float duration,
                       const char* what)
{
    if (!get || !set) {
        Log::Errorf("tween ({}) not made: it needs a getter and a setter", what);
        return {};
    }
    detail::TweenId id;
    TweenRecord* r = Make(kind, duration, id, what);
    if (!r) return {};
    r->access = detail::Access<T>{std::move(set), std::move(get)};
    r->to = end;
    return TweenHandle(id);
}

TweenHandle MakeTransform(TweenKind kind, Transform& t, Vector3 end, uint8_t axes, float duration,
                          RotateMode mode = RotateMode::Fast)
{
    detail::TweenId id;
    TweenRecord* r = Make(kind, duration, id, "transform");
    if (!r) return {};
    SceneObject& o = t.Object();
    r->subject = o.GetHandle();
    r->targetKey = &o;
    r->axes = axes;
    r->rotateMode = mode;
    r->to = Vector4(end, 0);
    return TweenHandle(id);
}

Vector3 OnAxis(int axis, float v)
{
    Vector3 e(0);
    e[axis] = v;
    return e;
}

const void* TargetKey(const Object* o) { return o ? dynamic_cast<const void*>(o) : nullptr; }
} // namespace

TweenHandle Tweens::To(Getter<float> get, Setter<float> set, float end, float duration)
{
    return MakeAccess<float>(TweenKind::Float, std::move(get), std::move(set), Vector4(end, 0, 0, 0), duration,
                             "float");
}

TweenHandle Tweens::To(Getter<Vector2> get, Setter<Vector2> set, Vector2 end, float duration)
{
    return MakeAccess<Vector2>(TweenKind::Vector2, std::move(get), std::move(set), Vector4(end, 0, 0), duration,
                               "vector2");
}

TweenHandle Tweens::To(Getter<Vector3> get, Setter<Vector3> set, Vector3 end, float duration)
{
    return MakeAccess<Vector3>(TweenKind::Vector3, std::move(get), std::move(set), Vector4(end, 0), duration,
                               "vector3");
}

TweenHandle Tweens::To(Getter<Color> get, Setter<Color> set, Color end, float duration)
{
    return MakeAccess<Color>(TweenKind::Color, std::move(get), std::move(set), Vector4(end.r, end.g, end.b, end.a),
                             duration, "colour");
}

TweenHandle Tweens::Fade(Getter<Color> get, Setter<Color> set, float endAlpha, float duration)
{
    return MakeAccess<Color>(TweenKind::Alpha, std::move(get), std::move(set), Vector4(endAlpha, 0, 0, 0), duration,
                             "alpha");
}

TweenHandle Tweens::Fade(Getter<float> get, Setter<float> set, float endAlpha, float duration)
{
    return MakeAccess<float>(TweenKind::Float, std::move(get), std::move(set), Vector4(endAlpha, 0, 0, 0), duration,
                             "alpha");
}

TweenHandle Tweens::FieldOfView(Getter<float> get, Setter<float> set, float endDegrees, float duration)
{
    return MakeAccess<float>(TweenKind::Float, std::move(get), std::move(set), Vector4(endDegrees, 0, 0, 0), duration,
                             "field of view");
}

TweenHandle Tweens::Virtual(float from, float to, float duration, Setter<float> onVirtualUpdate)
{
    if (!onVirtualUpdate) {
        Log::Error("tween (virtual) not made: it needs a callback");
        return {};
    }
    detail::TweenId id;
    TweenRecord* r = Make(TweenKind::Virtual, duration, id, "virtual");
    if (!r) return {};
    r->access = std::move(onVirtualUpdate);
    r->from = Vector4(from, 0, 0, 0);
    r->to = Vector4(to, 0, 0, 0);
    return TweenHandle(id);
}

TweenHandle Tweens::Move(Transform& t, Vector3 end, float duration)
{
    return MakeTransform(TweenKind::Position, t, end, kTweenAllAxes, duration);
}
TweenHandle Tweens::MoveX(Transform& t, float end, float duration)
{
    return MakeTransform(TweenKind::Position, t, OnAxis(0, end), kTweenAxisX, duration);
}
TweenHandle Tweens::MoveY(Transform& t, float end, float duration)
{
    return MakeTransform(TweenKind::Position, t, OnAxis(1, end), kTweenAxisY, duration);
}
TweenHandle Tweens::MoveZ(Transform& t, float end, float duration)
{
    return MakeTransform(TweenKind::Position, t, OnAxis(2, end), kTweenAxisZ, duration);
}
TweenHandle Tweens::LocalMove(Transform& t, Vector3 end, float duration)
{
    return MakeTransform(TweenKind::LocalPosition, t, end, kTweenAllAxes, duration);
}
TweenHandle Tweens::LocalMoveX(Transform& t, float end, float duration)
{
    return MakeTransform(TweenKind::LocalPosition, t, OnAxis(0, end), kTweenAxisX, duration);
}
TweenHandle Tweens::LocalMoveY(Transform& t, float end, float duration)
{
    return MakeTransform(TweenKind::LocalPosition, t, OnAxis(1, end), kTweenAxisY, duration);
}
TweenHandle Tweens::LocalMoveZ(Transform& t, float end, float duration)
{
    return MakeTransform(TweenKind::LocalPosition, t, OnAxis(2, end), kTweenAxisZ, duration);
}
TweenHandle Tweens::Rotate(Transform& t, Vector3 endDegrees, float duration, RotateMode mode)
{
    return MakeTransform(TweenKind::Rotation, t, endDegrees, kTweenAllAxes, duration, mode);
}
TweenHandle Tweens::LocalRotate(Transform& t, Vector3 endDegrees, float duration, RotateMode mode)
{
    return MakeTransform(TweenKind::LocalRotation, t, endDegrees, kTweenAllAxes, duration, mode);
}
TweenHandle Tweens::Scale(Transform& t, Vector3 end, float duration)
{
    return MakeTransform(TweenKind::Scale, t, end, kTweenAllAxes, duration);
}
TweenHandle Tweens::Scale(Transform& t, float end, float duration)
{
    return MakeTransform(TweenKind::Scale, t, Vector3(end), kTweenAllAxes, duration);
}

SequenceHandle Tweens::Sequence()
{
    detail::TweenId id;
    if (!Make(TweenKind::Sequence, 0, id, "sequence")) return {};
    return SequenceHandle(id);
}

TweenHandle Tweens::DelayedCall(float seconds, std::function<void()> fn, bool unscaled)
{
    detail::TweenId id;
    TweenRecord* r = Make(TweenKind::Interval, seconds, id, "delayed call");
    if (!r) return {};
    if (fn) r->callbacks |= detail::OnStepCompleteBit;
    r->onStepComplete = std::move(fn);
    r->unscaled = unscaled;
    return TweenHandle(id);
}

int Tweens::Kill(const void* target, bool complete)
{
    TweenSystem* sys = TweenSystem::Find();
    if (!sys || !target) return 0;
    TweenSystem::Match m;
    m.by = TweenSystem::Match::By::Target;
    m.target = target;
    return sys->KillMatching(m, complete);
}

int Tweens::Kill(const Object* target, bool complete) { return Kill(TargetKey(target), complete); }

int Tweens::Kill(const Transform* target, bool complete) { return target ? Kill(&target->Object(), complete) : 0; }

int Tweens::KillById(int id, bool complete)
{
    TweenSystem* sys = TweenSystem::Find();
    if (!sys) return 0;
    TweenSystem::Match m;
    m.by = TweenSystem::Match::By::Id;
    m.id = id;
    return sys->KillMatching(m, complete);
}

std::vector<TweenHandle> Tweens::PauseUnder(const SceneObject& root)
{
    std::vector<TweenHandle> out;
    if (TweenSystem* sys = TweenSystem::Find())
        for (const detail::TweenId id : sys->PauseUnder(root)) out.emplace_back(id);
    return out;
}

int Tweens::KillAll(bool complete)
{
    TweenSystem* sys = TweenSystem::Find();
    return sys ? sys->KillMatching({}, complete) : 0;
}

bool Tweens::IsTweening(const void* target)
{
    TweenSystem* sys = TweenSystem::Find();
    if (!sys || !target) return false;
    TweenSystem::Match m;
    m.by = TweenSystem::Match::By::Target;
    m.target = target;
    return sys->CountMatching(m) > 0;
}

bool Tweens::IsTweening(const Object* target) { return IsTweening(TargetKey(target)); }

int Tweens::ActiveCount()
{
    TweenSystem* sys = TweenSystem::Find();
    return sys ? sys->ActiveCount() : 0;
}
} // namespace engine

#include "engine/tween/tween_system.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <exception>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace engine
{
namespace
{
using detail::kTweenAllAxes;
using detail::TweenKind;
using detail::TweenRecord;
using State = TweenRecord::State;

/// Serials are unique across worlds, so a handle kept from an earlier world never names a new tween.
uint32_t g_nextSerial = 1;

uint32_t NextSerial()
{
    const uint32_t s = g_nextSerial++;
    if (g_nextSerial == 0) g_nextSerial = 1;
    return s;
}

/// A step may cross many loops of a very short tween; their callbacks are capped per step.
constexpr int kMaxLoopCallbacksPerStep = 64;

/// Seconds of slack at the ends of delays, loops and sequence items, so that frame times summed
/// in floats (60 x 1/60 is not exactly 1) end a tween on the frame its duration says.
constexpr float kTimeEpsilon = 1e-5f;

/// Kinds whose every step calls game code (a setter), which may kill tweens or destroy objects.
bool RunsUserCode(TweenKind k) { return k <= TweenKind::Virtual && k != TweenKind::Interval; }

SceneObject* SubjectOf(const TweenRecord& r) { return static_cast<SceneObject*>(HandleTable::Resolve(r.subject)); }

Vector3 ReadVector(const TweenRecord& r, Transform& t)
{
    switch (r.kind) {
    case TweenKind::Position: return t.Position();
    case TweenKind::LocalPosition: return t.LocalPosition();
    default: return t.LocalScale();
    }
}

void WriteVector(const TweenRecord& r, Transform& t, const Vector3& v)
{
    switch (r.kind) {
    case TweenKind::Position: t.SetPosition(v); break;
    case TweenKind::LocalPosition: t.SetLocalPosition(v); break;
    default: t.SetLocalScale(v); break;
    }
}

/// Rotation b relative to a as angle (radians, 0..pi) and axis: the shortest turn.
void ShortestTurn(const Quaternion& a, const Quaternion& b, float& angle, Vector3& axis)
{
    Quaternion d = glm::inverse(a) * b;
    if (d.w < 0) d = -d;
    const Vector3 v(d.x, d.y, d.z);
    const float s = glm::length(v);
    if (s < 1e-7f) {
        angle = 0;
        axis = Vector3(0, 0, 1);
        return;
    }
    axis = v / s;
    angle = 2.f * std::atan2(s, d.w);
}
} // namespace

TweenSystem::TweenSystem(World&)
{
    Reserve(kChunkSize);
    active_.reserve(kChunkSize);
    ReserveSequences(kPooledSequences);
}

TweenSystem::~TweenSystem() = default;

TweenSystem* TweenSystem::Get()
{
    World* w = World::Current();
    return w ? &w->System<TweenSystem>() : nullptr;
}

TweenSystem* TweenSystem::Find()
{
    World* w = World::Current();
    return w ? w->FindSystem<TweenSystem>() : nullptr;
}

void TweenSystem::Reserve(std::size_t records)
{
    while (chunks_.size() * kChunkSize < records) chunks_.push_back(std::make_unique<Record[]>(kChunkSize));
    if (active_.capacity() < records) active_.reserve(records);
    if (free_.capacity() < records) free_.reserve(records);
    if (freeSequences_.capacity() < records) freeSequences_.reserve(records);
}

void TweenSystem::ReserveSequences(std::size_t sequences)
{
    while (freeSequences_.size() < sequences) {
        if (count_ == chunks_.size() * kChunkSize) chunks_.push_back(std::make_unique<Record[]>(kChunkSize));
        const uint32_t index = count_++;
        At(index).items.reserve(kSequenceItems);
        Reserve(count_);
        freeSequences_.push_back(index);
    }
}

detail::TweenId TweenSystem::Create(TweenKind kind)
{
    uint32_t index;
    const bool sequence = kind == TweenKind::Sequence;
    if (sequence && !freeSequences_.empty()) {
        index = freeSequences_.back();
        freeSequences_.pop_back();
    } else if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        if (count_ == chunks_.size() * kChunkSize) chunks_.push_back(std::make_unique<Record[]>(kChunkSize));
        index = count_++;
        if (free_.capacity() < count_) free_.reserve(chunks_.size() * kChunkSize);
        if (freeSequences_.capacity() < count_) freeSequences_.reserve(chunks_.size() * kChunkSize);
    }
    Record& r = At(index);
    if (sequence && r.items.capacity() < kSequenceItems) r.items.reserve(kSequenceItems);
    r.serial = NextSerial();
    r.state = State::Live;
    r.kind = kind;
    r.ease = kind == TweenKind::Sequence || kind == TweenKind::Interval ? Ease::Linear : Ease::OutQuad;
    r.loopType = LoopType::Restart;
    r.playing = true;
    r.started = r.complete = r.unscaled = r.nested = r.inert = false;
    r.axes = kTweenAllAxes;
    r.delay = r.delayElapsed = r.duration = r.pos = 0;
    r.loops = 1;
    r.loopsDone = 0;
    r.overshoot = DefaultOvershoot;
    r.period = 0;
    r.from = r.to = r.change = Vector4(0);
    r.subject = {};
    r.guard = {};
    r.guardIsComponent = false;
    r.rotateMode = RotateMode::Fast;
    r.fromRotation = Quaternion(1, 0, 0, 0);
    r.rotationAxis = Vector3(0, 0, 1);
    r.rotationAngle = 0;
    r.relative = r.hasId = false;
    r.autoKill = true;
    r.id = 0;
    r.targetKey = nullptr;
    r.lastJoinAt = 0;
    r.seqTime = -1;
    active_.push_back(index);
    return {index, r.serial};
}

TweenRecord* TweenSystem::Resolve(detail::TweenId id)
{
    if (id.serial == 0 || id.index >= count_) return nullptr;
    Record& r = At(id.index);
    return r.serial == id.serial && r.state == State::Live ? &r : nullptr;
}

bool TweenSystem::GuardOk(const Record& r) const
{
    if (r.subject.index) {
        const Object* o = HandleTable::Resolve(r.subject);
        if (!o || o->IsDestroying()) return false;
    }
    return LinkOk(r);
}

bool TweenSystem::LinkOk(const Record& r) const
{
    if (r.guard.index) {
        const Object* o = HandleTable::Resolve(r.guard);
        if (!o || o->IsDestroying()) return false;
        if (r.guardIsComponent && static_cast<const Component*>(o)->gameObject().IsDestroying()) return false;
    }
    return true;
}

bool TweenSystem::Still(Record& r, uint32_t v)
{
    if (r.state != State::Live || r.version != v || r.inert) return false;
    if (!GuardOk(r)) {
        Drop(r);
        return false;
    }
    return true;
}

void TweenSystem::Drop(Record& r)
{
    if (r.nested) {
        r.inert = true;
        return;
    }
    if (r.state != State::Live) return;
    r.state = State::Dead;
    ++r.version;
    needsCompact_ = true;
}

void TweenSystem::Call(Record& r, std::function<void()>& slot)
{
    if (!slot || !GuardOk(r)) return;
    // Run a moved-out copy: the callback may replace or clear its own slot.
    std::function<void()> fn = std::move(slot);
    slot = nullptr;
    const uint32_t cv = r.callbackVersion;
    struct Depth
    {
        int& d;
        explicit Depth(int& x) : d(x) { ++d; }
        ~Depth() { --d; }
    } depth(callbackDepth_);
    fn();
    if (r.callbackVersion == cv && !slot) slot = std::move(fn);
}

int TweenSystem::LastLoop(const Record& r)
{
    if (r.loops < 0) return INT_MAX;
    return std::max(r.loops, 1) - 1;
}

float TweenSystem::LocalTime(const Record& r)
{
    if (!r.started) return r.delayElapsed;
    return r.delayElapsed + static_cast<float>(r.loopsDone) * r.duration + r.pos;
}

void TweenSystem::Startup(Record& r)
{
    r.started = true;
    const bool rel = r.relative;
    auto linear = [&](int n) {
        for (int i = 0; i < n; ++i) r.change[i] = rel ? r.to[i] : r.to[i] - r.from[i];
    };
    switch (r.kind) {
    case TweenKind::Interval: break;
    case TweenKind::Float: {
        auto& a = std::get<detail::Access<float>>(r.access);
        r.from.x = a.get ? a.get() : 0.f;
        linear(1);
        break;
    }
    case TweenKind::Vector2: {
        auto& a = std::get<detail::Access<Vector2>>(r.access);
        const Vector2 v = a.get ? a.get() : Vector2(0);
        r.from = Vector4(v, 0, 0);
        linear(2);
        break;
    }
    case TweenKind::Vector3: {
        auto& a = std::get<detail::Access<Vector3>>(r.access);
        const Vector3 v = a.get ? a.get() : Vector3(0);
        r.from = Vector4(v, 0);
        linear(3);
        break;
    }
    case TweenKind::Color: {
        auto& a = std::get<detail::Access<Color>>(r.access);
        const Color c = a.get ? a.get() : Color();
        r.from = Vector4(c.r, c.g, c.b, c.a);
        linear(4);
        break;
    }
    case TweenKind::Alpha: {
        auto& a = std::get<detail::Access<Color>>(r.access);
        r.from.x = a.get ? a.get().a : 1.f;
        linear(1);
        break;
    }
    case TweenKind::Virtual: linear(1); break;
    case TweenKind::Position:
    case TweenKind::LocalPosition:
    case TweenKind::Scale: {
        SceneObject* o = SubjectOf(r);
        if (!o) break;
        r.from = Vector4(ReadVector(r, o->transform()), 0);
        linear(3);
        break;
    }
    case TweenKind::Rotation:
    case TweenKind::LocalRotation: {
        SceneObject* o = SubjectOf(r);
        if (!o) break;
        Transform& t = o->transform();
        const Quaternion q = r.kind == TweenKind::Rotation ? t.Rotation() : t.LocalRotation();
        const Vector3 e = math::ToEuler(q);
        const Vector3 target = rel ? e + Vector3(r.to) : Vector3(r.to);
        r.fromRotation = q;
        r.from = Vector4(e, 0);
        r.change = Vector4(target - e, 0);
        if (r.rotateMode == RotateMode::Fast) ShortestTurn(q, math::Euler(target), r.rotationAngle, r.rotationAxis);
        break;
    }
    case TweenKind::Sequence: r.seqTime = -1; break;
    }
    if (r.callbacks & detail::OnStartBit) Call(r, r.onStart);
}

bool TweenSystem::ApplyValue(Record& r)
{
    if (r.kind == TweenKind::Interval) return true;
    float x = r.duration > 0 ? r.pos / r.duration : 1.f;
    if (r.loopType == LoopType::Yoyo && (r.loopsDone & 1)) x = 1.f - x;
    float k;
    if (x >= 1.f)
        k = 1.f; // exact end values, whatever the curve's rounding
    else if (x <= 0.f)
        k = 0.f;
    else
        k = EaseValue(r.ease, x, r.overshoot, r.period);
    if (r.loopType == LoopType::Incremental) k += static_cast<float>(r.loopsDone);
    const Vector4 v = r.from + r.change * k;
    switch (r.kind) {
    case TweenKind::Interval:
    case TweenKind::Sequence: break;
    case TweenKind::Float: std::get<detail::Access<float>>(r.access).set(v.x); break;
    case TweenKind::Vector2: std::get<detail::Access<Vector2>>(r.access).set(Vector2(v)); break;
    case TweenKind::Vector3: std::get<detail::Access<Vector3>>(r.access).set(Vector3(v)); break;
    case TweenKind::Color: std::get<detail::Access<Color>>(r.access).set(Color(v.x, v.y, v.z, v.w)); break;
    case TweenKind::Alpha: {
        auto& a = std::get<detail::Access<Color>>(r.access);
        Color c = a.get();
        c.a = v.x;
        a.set(c);
        break;
    }
    case TweenKind::Virtual: std::get<std::function<void(float)>>(r.access)(v.x); break;
    case TweenKind::Position:
    case TweenKind::LocalPosition:
    case TweenKind::Scale: {
        SceneObject* o = SubjectOf(r);
        if (!o || o->IsDestroying()) {
            Drop(r);
            return false;
        }
        Transform& t = o->transform();
        Vector3 out(v);
        if (r.axes != kTweenAllAxes) {
            const Vector3 cur = ReadVector(r, t);
            for (int i = 0; i < 3; ++i)
                if (!(r.axes & (1 << i))) out[i] = cur[i];
        }
        WriteVector(r, t, out);
        break;
    }
    case TweenKind::Rotation:
    case TweenKind::LocalRotation: {
        SceneObject* o = SubjectOf(r);
        if (!o || o->IsDestroying()) {
            Drop(r);
            return false;
        }
        Quaternion q;
        if (r.rotateMode == RotateMode::Fast)
            q = r.fromRotation * glm::angleAxis(r.rotationAngle * k, r.rotationAxis);
        else
            q = math::Euler(Vector3(v));
        if (r.kind == TweenKind::Rotation)
            o->transform().SetRotation(q);
        else
            o->transform().SetLocalRotation(q);
        break;
    }
    }
    return true;
}

void TweenSystem::AfterUpdate() { Step(Time::DeltaTime(), Time::UnscaledDeltaTime()); }

void TweenSystem::Step(float dt, float unscaledDt)
{
    const std::size_t n = active_.size(); // tweens made during this step wait for the next one
    for (std::size_t i = 0; i < n; ++i) {
        Record& r = At(active_[i]);
        if (r.state != State::Live || r.nested) {
            needsCompact_ = true;
            continue;
        }
        if (!r.playing || r.complete) {
            if (!GuardOk(r)) Drop(r); // a paused tween must not outlive its object either
            continue;
        }
        const float d = r.unscaled ? unscaledDt : dt;
        if (d <= 0) continue;
        if (!LinkOk(r)) { // the moved object is checked where it is written
            Drop(r);
            continue;
        }
        try {
            Advance(r, d);
        } catch (const std::exception& e) {
            Log::Errorf("tween stopped: its callback threw '{}'", e.what());
            Drop(r);
        } catch (...) {
            Log::Error("tween stopped: its callback threw");
            Drop(r);
        }
    }
    if (needsCompact_ && callbackDepth_ == 0) Compact();
}

void TweenSystem::Advance(Record& r, float dt)
{
    if (r.delayElapsed < r.delay) {
        r.delayElapsed += dt;
        if (r.delayElapsed + kTimeEpsilon < r.delay) return;
        dt = std::max(r.delayElapsed - r.delay, 0.f);
        r.delayElapsed = r.delay;
    }
    if (!r.started) {
        const uint32_t v = r.version;
        Startup(r);
        if (!Still(r, v)) return;
    }
    const int last = LastLoop(r);
    int loop = r.loopsDone;
    float pos = r.pos + dt;
    if (r.duration <= 0) {
        // One loop per step: an endless zero-length loop fires once a frame.
        if (loop < last) {
            ++loop;
            pos = 0;
        } else {
            pos = 0;
        }
    } else if (pos + kTimeEpsilon >= r.duration && loop < last) {
        const double whole = std::floor(static_cast<double>(pos + kTimeEpsilon) / r.duration);
        const int k = static_cast<int>(std::min<double>(whole, static_cast<double>(last - loop)));
        loop += k;
        pos -= static_cast<float>(k) * r.duration;
        if (pos < 0) pos = 0;
    }
    if (loop >= last && pos + kTimeEpsilon >= r.duration) pos = r.duration;
    MoveTo(r, loop, pos, true, false);
}

void TweenSystem::MoveTo(Record& r, int loop, float pos, bool cb, bool forceEnd)
{
    const uint32_t v = r.version;
    const int last = LastLoop(r);
    const bool atEnd = forceEnd || (r.loops >= 0 && loop >= last && pos >= r.duration);
    if (r.kind == TweenKind::Sequence) {
        if (loop < r.loopsDone || (loop == r.loopsDone && pos < r.pos)) {
            // Backwards: rewind the whole timeline, then play forward to the spot without callbacks.
            RewindChildren(r);
            if (!Still(r, v)) return;
            r.loopsDone = 0;
            r.pos = 0;
            r.seqTime = -1;
            r.complete = false;
            cb = false;
        }
        while (r.loopsDone < loop) {
            DriveSequence(r, SequenceTimeAt(r, r.loopsDone, r.duration), cb);
            if (!Still(r, v)) return;
            ++r.loopsDone;
            r.pos = 0;
            if (cb) {
                if (r.callbacks & detail::OnStepCompleteBit) Call(r, r.onStepComplete);
                if (!Still(r, v)) return;
            }
            if (r.loopType == LoopType::Yoyo) {
                if ((r.loopsDone & 1) == 0) r.seqTime = -1; // forward again: callbacks at 0 fire anew
            } else {
                RewindChildren(r);
                if (!Still(r, v)) return;
                r.seqTime = -1;
            }
        }
        r.pos = pos;
        DriveSequence(r, SequenceTimeAt(r, loop, pos), cb);
        if (!Still(r, v)) return;
    } else {
        const int crossed = cb && loop > r.loopsDone ? std::min(loop - r.loopsDone, kMaxLoopCallbacksPerStep) : 0;
        r.loopsDone = loop;
        r.pos = pos;
        if (!ApplyValue(r)) return;
        if (RunsUserCode(r.kind) && !Still(r, v)) return; // a setter may have killed it or its objects
        for (int i = 0; i < crossed; ++i) {
            if (r.callbacks & detail::OnStepCompleteBit) Call(r, r.onStepComplete);
            if (!Still(r, v)) return;
        }
    }
    r.complete = atEnd;
    if (cb) {
        if (r.callbacks & detail::OnUpdateBit) Call(r, r.onUpdate);
        if (!Still(r, v)) return;
    }
    if (!atEnd) return;
    if (cb) {
        if (r.callbacks & detail::OnStepCompleteBit) Call(r, r.onStepComplete);
        if (!Still(r, v)) return;
        if (r.callbacks & detail::OnCompleteBit) Call(r, r.onComplete);
        if (!Still(r, v)) return;
    }
    if (!r.nested && r.autoKill) KillRecord(r, true);
}

float TweenSystem::SequenceTimeAt(const Record& s, int loop, float pos) const
{
    if (s.duration <= 0) return 0;
    float x = pos / s.duration;
    if (s.loopType == LoopType::Yoyo && (loop & 1)) x = 1.f - x;
    if (x >= 1.f) return s.duration;
    if (x <= 0.f) return 0;
    return s.duration * EaseValue(s.ease, x, s.overshoot, s.period);
}

void TweenSystem::DriveSequence(Record& s, float t, bool cb)
{
    const uint32_t v = s.version;
    const float prev = s.seqTime;
    if (t >= prev) {
        for (std::size_t i = 0; i < s.items.size(); ++i) {
            detail::SequenceItem& it = s.items[i];
            if (it.at > t) break; // ordered by start: nothing later is reached yet
            if (it.child == detail::NoTween) {
                if (cb && prev < it.at) Call(s, it.callback);
            } else {
                Record& c = At(it.child);
                if (c.inert) continue;
                const bool end = t + kTimeEpsilon >= it.end;
                const float lt = end ? it.span : t - it.at;
                if (!(end && !c.complete) && LocalTime(c) >= lt) continue;
                MoveChild(c, lt, cb, true, end);
            }
            if (!Still(s, v)) return;
        }
    } else {
        for (std::size_t i = s.items.size(); i-- > 0;) {
            detail::SequenceItem& it = s.items[i];
            if (it.child == detail::NoTween) continue;
            Record& c = At(it.child);
            if (c.inert) continue;
            const float lt = std::clamp(t - it.at, 0.f, it.span);
            if (LocalTime(c) <= lt && !(c.complete && lt < it.span)) continue;
            MoveChild(c, lt, false, false, false);
            if (!Still(s, v)) return;
        }
    }
    s.seqTime = t;
}

void TweenSystem::MoveChild(Record& c, float lt, bool cb, bool forward, bool end)
{
    if (lt < c.delay && !end) {
        c.delayElapsed = std::max(lt, 0.f);
        if (!forward && c.started) MoveTo(c, 0, 0, false, false);
        c.complete = false;
        return;
    }
    c.delayElapsed = c.delay;
    const float local = lt - c.delay;
    const int last = LastLoop(c);
    int loop;
    float pos;
    if (end || c.duration <= 0) {
        loop = last;
        pos = c.duration;
    } else {
        loop = std::min(static_cast<int>(local / c.duration), last);
        pos = std::min(local - static_cast<float>(loop) * c.duration, c.duration);
        if (pos < 0) pos = 0;
    }
    if (!c.started) {
        const uint32_t v = c.version;
        Startup(c);
        if (!Still(c, v)) return;
    }
    MoveTo(c, loop, pos, cb, false);
}

void TweenSystem::RewindChildren(Record& s)
{
    const uint32_t v = s.version;
    for (std::size_t i = s.items.size(); i-- > 0;) {
        const detail::SequenceItem& it = s.items[i];
        if (it.child == detail::NoTween) continue;
        Record& c = At(it.child);
        if (c.inert || (LocalTime(c) <= 0 && !c.complete)) continue;
        MoveChild(c, 0, false, false, false);
        if (!Still(s, v)) return;
    }
}

void TweenSystem::KillRecord(Record& r, bool callOnKill)
{
    if (r.state != State::Live) return;
    r.state = State::Dead;
    ++r.version;
    needsCompact_ = true;
    if (callOnKill && (r.callbacks & detail::OnKillBit)) Call(r, r.onKill);
}

void TweenSystem::Kill(Record& r, bool complete)
{
    if (r.nested) {
        Log::Warning("a tween inside a sequence cannot be killed on its own; kill the sequence");
        return;
    }
    if (complete) {
        const uint32_t serial = r.serial;
        Complete(r);
        if (r.serial != serial) return;
    }
    KillRecord(r, true);
}

void TweenSystem::Complete(Record& r)
{
    if (r.nested || r.state != State::Live || r.complete) return;
    ++r.version; // a step in progress on this tween stops where it is
    const uint32_t v = r.version;
    r.delayElapsed = r.delay;
    if (!r.started) {
        Startup(r);
        if (!Still(r, v)) return;
    }
    const int loop = r.loops < 0 ? r.loopsDone : LastLoop(r);
    MoveTo(r, loop, r.duration, true, true);
}

void TweenSystem::Restart(Record& r, bool includeDelay, bool play)
{
    if (r.nested || r.state != State::Live) return;
    ++r.version;
    const uint32_t v = r.version;
    if (r.started) {
        MoveTo(r, 0, 0, false, false);
        if (!Still(r, v)) return;
    }
    r.loopsDone = 0;
    r.pos = 0;
    r.complete = false;
    r.seqTime = -1;
    if (includeDelay) r.delayElapsed = 0;
    r.playing = play;
}

bool TweenSystem::Nest(Record& seq, detail::TweenId childId, float at)
{
    Record* c = Resolve(childId);
    if (!c) {
        Log::Warning("sequence: the tween to add has already ended");
        return false;
    }
    if (c == &seq || c->nested) {
        Log::Warning("sequence: a tween can be in one sequence only, once");
        return false;
    }
    if (seq.started) {
        Log::Warning("sequence: cannot add to a sequence that has started");
        return false;
    }
    if (c->started) {
        Log::Warning("sequence: cannot add a tween that has already started");
        return false;
    }
    if (c->loops < 0) {
        Log::Warning("sequence: endless loops inside a sequence play once");
        c->loops = 1;
    }
    c->nested = true;
    c->playing = true;
    needsCompact_ = true; // leaves the running list
    detail::SequenceItem item;
    item.at = std::max(at, 0.f);
    item.span = c->delay + c->duration * static_cast<float>(std::max(c->loops, 1));
    item.end = item.at + item.span;
    item.child = childId.index;
    auto pos = std::upper_bound(seq.items.begin(), seq.items.end(), item.at,
                                [](float a, const detail::SequenceItem& x) { return a < x.at; });
    const float end = item.end;
    seq.items.insert(pos, std::move(item));
    seq.duration = std::max(seq.duration, end);
    seq.lastJoinAt = std::max(at, 0.f);
    return true;
}

void TweenSystem::AddSequenceCallback(Record& seq, float at, std::function<void()> fn)
{
    if (seq.started) {
        Log::Warning("sequence: cannot add to a sequence that has started");
        return;
    }
    detail::SequenceItem item;
    item.at = item.end = std::max(at, 0.f);
    item.callback = std::move(fn);
    const float when = item.at;
    auto pos = std::upper_bound(seq.items.begin(), seq.items.end(), when,
                                [](float a, const detail::SequenceItem& x) { return a < x.at; });
    seq.items.insert(pos, std::move(item));
    seq.duration = std::max(seq.duration, when);
}

void TweenSystem::AddSequenceInterval(Record& seq, float seconds, bool atStart)
{
    if (seq.started) {
        Log::Warning("sequence: cannot add to a sequence that has started");
        return;
    }
    seconds = std::max(seconds, 0.f);
    if (atStart)
        ShiftSequence(seq, seconds);
    else
        seq.duration += seconds;
}

void TweenSystem::ShiftSequence(Record& seq, float seconds)
{
    seq.duration += seconds;
    seq.lastJoinAt += seconds;
    for (auto& x : seq.items) {
        x.at += seconds;
        x.end = x.at + x.span;
        seq.duration = std::max(seq.duration, x.end);
    }
}

int TweenSystem::KillMatching(Match m, bool complete)
{
    int killed = 0;
    const std::size_t n = active_.size(); // not tweens that completion callbacks make meanwhile
    for (std::size_t i = 0; i < n; ++i) {
        Record& r = At(active_[i]);
        if (r.state != State::Live || r.nested) continue;
        if (m.by == Match::By::Target && r.targetKey != m.target) continue;
        if (m.by == Match::By::Id && (!r.hasId || r.id != m.id)) continue;
        Kill(r, complete);
        ++killed;
    }
    return killed;
}

int TweenSystem::CountMatching(Match m) const
{
    int n = 0;
    for (uint32_t index : active_) {
        const Record& r = At(index);
        if (r.state != State::Live || r.nested) continue;
        if (m.by == Match::By::Target && r.targetKey != m.target) continue;
        if (m.by == Match::By::Id && (!r.hasId || r.id != m.id)) continue;
        ++n;
    }
    return n;
}

int TweenSystem::ActiveCount() const { return CountMatching({}); }

bool TweenSystem::BelongsUnder(const Record& r, const SceneObject& root) const
{
    const auto under = [&root](HandleTable::Handle h) {
        const Object* o = h.index ? HandleTable::Resolve(h) : nullptr;
        const SceneObject* obj = dynamic_cast<const SceneObject*>(o);
        if (const auto* c = dynamic_cast<const Component*>(o)) obj = &c->gameObject();
        for (const Transform* t = obj ? &obj->transform() : nullptr; t; t = t->Parent())
            if (&t->Object() == &root) return true;
        return false;
    };
    if (!r.subject.index && !r.guard.index) return true; // game logic of no particular object
    return under(r.subject) || under(r.guard);
}

std::vector<detail::TweenId> TweenSystem::PauseUnder(const SceneObject& root)
{
    std::vector<detail::TweenId> paused;
    for (uint32_t index : active_) {
        Record& r = At(index);
        if (r.state != State::Live || r.nested || !r.playing || r.complete || !BelongsUnder(r, root)) continue;
        r.playing = false;
        paused.push_back({index, r.serial});
    }
    return paused;
}

void TweenSystem::Release(uint32_t index)
{
    Record& r = At(index);
    for (auto& it : r.items)
        if (it.child != detail::NoTween) Release(it.child);
    r.items.clear();
    r.access = std::monostate{};
    r.onStart = r.onUpdate = r.onStepComplete = r.onComplete = r.onKill = nullptr;
    r.callbacks = 0;
    r.state = State::Free;
    r.serial = 0;
    // A record that held a sequence keeps its item list for the next sequence.
    (r.items.capacity() ? freeSequences_ : free_).push_back(index);
}

void TweenSystem::Compact()
{
    needsCompact_ = false;
    std::size_t n = 0;
    for (std::size_t i = 0; i < active_.size(); ++i) {
        const uint32_t index = active_[i];
        Record& r = At(index);
        if (r.state == State::Dead)
            Release(index);
        else if (r.state == State::Live && !r.nested)
            active_[n++] = index;
    }
    active_.resize(n);
    if (active_.capacity() < active_.size() + kChunkSize) active_.reserve(active_.size() * 2 + kChunkSize);
}
} // namespace engine

#include "engine/anim/pose_binding.h"

#include <cmath>

#include "engine/anim/animated_properties.h"
#include "engine/anim/clip_library.h"
#include "engine/anim/fast_trig.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace engine
{
namespace
{
/// Rotation from Euler degrees applied about z, then x, then y (the engine's order), skipping
/// axes that are zero.
Quaternion EulerZXY(const Vector3& deg)
{
    constexpr float kHalfTurns = 0.5f / 360.f; // half the angle, in turns
    float s, c;
    Quaternion q(1, 0, 0, 0);
    if (deg.y != 0) {
        fasttrig::SinCosTurns(deg.y * kHalfTurns, s, c);
        q = Quaternion(c, 0, s, 0);
    }
    if (deg.x != 0) {
        fasttrig::SinCosTurns(deg.x * kHalfTurns, s, c);
        q = q * Quaternion(c, s, 0, 0);
    }
    if (deg.z != 0) {
        fasttrig::SinCosTurns(deg.z * kHalfTurns, s, c);
        q = q * Quaternion(c, 0, 0, s);
    }
    return q;
}

/// Rotation about one axis (0 x, 1 y, 2 z) by degrees.
Quaternion AxisRotation(int axis, float deg)
{
    float s, c;
    fasttrig::SinCosTurns(deg * (0.5f / 360.f), s, c);
    Quaternion q(c, 0, 0, 0);
    q[axis] = s; // glm's quaternion indexes x, y, z, w
    return q;
}

void AddAxes(Vector3& target, uint8_t axes, float v)
{
    if (axes & 1) target.x += v;
    if (axes & 2) target.y += v;
    if (axes & 4) target.z += v;
}
} // namespace

void PoseBinding::Bind(Transform& root, const ClipLibrary& lib, std::string_view label)
{
    Unbind();
    const auto& paths = lib.Parts();
    parts_.resize(paths.size());
    missing_ = 0;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        Transform* t = paths[i].empty() ? &root : root.Find(paths[i]);
        parts_[i].mask = lib.PartMaskOf(static_cast<int>(i));
        if (!t) {
            ++missing_;
            Log::Warningf("{}: part '{}' of '{}' not found below '{}'; its channels are skipped", label, paths[i],
                          lib.name, root.Object().Name());
            continue;
        }
        parts_[i].object = Ref<SceneObject>(&t->Object());
    }
    // Which rotation axes each part's channels use: one axis takes the short path in Apply.
    for (const ProceduralClip& clip : lib.Clips())
        for (const ClipChannel& c : clip.channels)
            if (c.property == ChannelProperty::LocalRotation && c.part >= 0 &&
                static_cast<std::size_t>(c.part) < parts_.size())
                parts_[static_cast<std::size_t>(c.part)].rotationAxes |= c.axes;
    for (Part& p : parts_) {
        const uint8_t a = p.rotationAxes;
        p.singleAxis = a == 1 ? 0 : a == 2 ? 1 : a == 4 ? 2 : -1;
    }
    const auto& customs = lib.Customs();
    customs_.resize(customs.size());
    for (std::size_t i = 0; i < customs.size(); ++i) {
        const auto& slot = customs[i];
        SceneObject* part = parts_[static_cast<std::size_t>(slot.part)].object.Get();
        const AnimatedFloatProperty* prop = AnimatedProperties::Find(slot.name);
        Component* target = part && prop && prop->find ? prop->find(*part) : nullptr;
        if (!target) {
            if (part)
                Log::Warningf("{}: property '{}' of '{}' has nothing to drive on '{}'; its channels are skipped", label,
                              slot.name, lib.name, part->Name());
            continue;
        }
        customs_[i] = {Ref<Component>(target), prop->set};
    }
    for (int s = 0; s < 2; ++s) {
        pose_[s].assign(parts_.size(), Offsets{});
        customValue_[s].assign(customs_.size(), 0.f);
        customSet_[s].assign(customs_.size(), 0);
    }
    CaptureRest();
    bound_ = true;
}

void PoseBinding::Unbind()
{
    parts_.clear();
    customs_.clear();
    bound_ = false;
}

void PoseBinding::CaptureRest()
{
    for (Part& p : parts_)
        if (SceneObject* o = p.object.Get()) {
            const Transform& t = o->transform();
            p.restPosition = t.LocalPosition();
            p.restRotation = t.LocalRotation();
            p.restScale = t.LocalScale();
            p.restIsIdentity = p.restRotation == Quaternion(1, 0, 0, 0);
        }
}

void PoseBinding::Clear(int slot)
{
    auto& pose = pose_[slot];
    for (Offsets& o : pose) o = Offsets{};
    auto& set = customSet_[slot];
    for (uint8_t& f : set) f = 0;
}

void PoseBinding::Sample(const ProceduralClip& clip, float t, int slot)
{
    const float duration = clip.duration > 0 ? clip.duration : 1.f;
    float loopTime;
    if (clip.loop) {
        loopTime = t >= 0 && t < duration ? t : t - duration * fasttrig::Floor(t / duration);
    } else {
        t = std::min(t, duration); // a one-shot clip holds its last pose
        loopTime = t;
    }
    auto& pose = pose_[slot];
    for (const ClipChannel& c : clip.channels) {
        if (c.part < 0 || static_cast<std::size_t>(c.part) >= pose.size()) continue;
        const float v = ChannelValue(c, t, loopTime, duration);
        Offsets& o = pose[static_cast<std::size_t>(c.part)];
        switch (c.property) {
        case ChannelProperty::LocalRotation: AddAxes(o.rotation, c.axes, v); break;
        case ChannelProperty::LocalPosition: AddAxes(o.position, c.axes, v); break;
        case ChannelProperty::LocalScale: AddAxes(o.scale, c.axes, v); break;
        case ChannelProperty::Custom:
            if (c.custom >= 0 && static_cast<std::size_t>(c.custom) < customValue_[slot].size()) {
                customValue_[slot][static_cast<std::size_t>(c.custom)] = v;
                customSet_[slot][static_cast<std::size_t>(c.custom)] = 1;
            }
            break;
        }
    }
}

void PoseBinding::Apply(float blend)
{
    const bool mix = blend > 0;
    const auto& a = pose_[0];
    const auto& b = pose_[1];
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        const Part& p = parts_[i];
        if (!p.mask) continue;
        SceneObject* obj = p.object.Get();
        if (!obj) continue;
        Transform& t = obj->transform();
        if (p.mask & kAnimRotation) {
            Quaternion q =
                p.singleAxis >= 0 ? AxisRotation(p.singleAxis, a[i].rotation[p.singleAxis]) : EulerZXY(a[i].rotation);
            if (mix) q = glm::slerp(q, EulerZXY(b[i].rotation), blend);
            t.SetLocalRotation(p.restIsIdentity ? q : p.restRotation * q);
        }
        if (p.mask & kAnimPosition)
            t.SetLocalPosition(p.restPosition + (mix ? glm::mix(a[i].position, b[i].position, blend) : a[i].position));
        if (p.mask & kAnimScale)
            t.SetLocalScale(p.restScale + (mix ? glm::mix(a[i].scale, b[i].scale, blend) : a[i].scale));
    }
    for (std::size_t i = 0; i < customs_.size(); ++i) {
        const bool inA = customSet_[0][i], inB = mix && customSet_[1][i];
        if (!inA && !inB) continue;
        Component* target = customs_[i].target.Get();
        if (!target || !customs_[i].set) continue;
        float v = inA ? customValue_[0][i] : customValue_[1][i];
        if (inA && inB) v = math::LerpUnclamped(customValue_[0][i], customValue_[1][i], blend);
        customs_[i].set(*target, v);
    }
}

void PoseBinding::ApplyRest()
{
    for (const Part& p : parts_) {
        SceneObject* obj = p.object.Get();
        if (!obj || !p.mask) continue;
        Transform& t = obj->transform();
        if (p.mask & kAnimRotation) t.SetLocalRotation(p.restRotation);
        if (p.mask & kAnimPosition) t.SetLocalPosition(p.restPosition);
        if (p.mask & kAnimScale) t.SetLocalScale(p.restScale);
    }
}
} // namespace engine

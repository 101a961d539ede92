#include "engine/anim/animation_curve.h"

#include <algorithm>

namespace engine
{
AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys))
{
    std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value)
{
    return AnimationCurve({{t0, value, 0, 0}, {t1, value, 0, 0}});
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1)
{
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.f;
    return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1)
{
    return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

AnimationCurve AnimationCurve::Smooth(const std::vector<std::pair<float, float>>& points)
{
    std::vector<Keyframe> keys;
    for (auto& [t, v] : points) keys.push_back({t, v, 0, 0});
    AnimationCurve c(std::move(keys));
    auto& k = c.keys_;
    for (std::size_t i = 1; i + 1 < k.size(); ++i) {
        const float span = k[i + 1].time - k[i - 1].time;
        const float slope = span > 0 ? (k[i + 1].value - k[i - 1].value) / span : 0.f;
        k[i].inTangent = k[i].outTangent = slope;
    }
    return c;
}

AnimationCurve AnimationCurve::Polyline(const std::vector<std::pair<float, float>>& points)
{
    std::vector<Keyframe> keys;
    for (auto& [t, v] : points) keys.push_back({t, v, 0, 0});
    AnimationCurve c(std::move(keys));
    auto& k = c.keys_;
    for (std::size_t i = 0; i + 1 < k.size(); ++i) {
        const float span = k[i + 1].time - k[i].time;
        const float slope = span > 0 ? (k[i + 1].value - k[i].value) / span : 0.f;
        k[i].outTangent = slope;
        k[i + 1].inTangent = slope;
    }
    return c;
}

float AnimationCurve::Evaluate(float t) const
{
    if (keys_.empty()) return 0.f;
    if (t <= keys_.front().time) return keys_.front().value;
    if (t >= keys_.back().time) return keys_.back().value;
    // First key after t.
    auto it = std::upper_bound(keys_.begin(), keys_.end(), t, [](float v, const Keyframe& k) { return v < k.time; });
    const Keyframe& b = *it;
    const Keyframe& a = *(it - 1);
    const float span = b.time - a.time;
    if (span <= 0) return b.value;
    const float s = (t - a.time) / span;
    const float s2 = s * s, s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}
} // namespace engine

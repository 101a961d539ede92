#pragma once
// A value over time through keyframes, cubic Hermite between keys (or straight lines), held
// flat before the first key and after the last.
#include <vector>

namespace engine
{
struct Keyframe
{
    float time = 0;
    float value = 0;
    float inTangent = 0;  ///< slope arriving at the key, value per second
    float outTangent = 0; ///< slope leaving the key
};

class AnimationCurve
{
public:
    AnimationCurve() = default;
    /// Keys in any order (sorted by time here).
    explicit AnimationCurve(std::vector<Keyframe> keys);

    static AnimationCurve Constant(float t0, float t1, float value);
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    /// Smooth start and stop between the two keys.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    /// Keys through the points with smooth (Catmull-Rom) slopes, flat at both ends.
    static AnimationCurve Smooth(const std::vector<std::pair<float, float>>& points);
    /// Keys through the points joined by straight lines.
    static AnimationCurve Polyline(const std::vector<std::pair<float, float>>& points);

    const std::vector<Keyframe>& Keys() const { return keys_; }
    bool Empty() const { return keys_.empty(); }
    float StartTime() const { return keys_.empty() ? 0.f : keys_.front().time; }
    float EndTime() const { return keys_.empty() ? 0.f : keys_.back().time; }

    /// Value at time t; 0 for a curve without keys.
    float Evaluate(float t) const;

private:
    std::vector<Keyframe> keys_;
};
} // namespace engine

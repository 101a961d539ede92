#pragma once
// A procedural animation clip: a duration, a loop flag and channels, each driving one property
// of one part of a model (a child transform by path) with a curve:
//   sine:     offset + amplitude * sin(2 pi (frequency * t + phase))   (frequency in Hz, phase in cycles)
//   bounce:   offset + amplitude * |sin(2 pi (frequency * t + phase))|
//   linear:   offset + amplitude * t / duration                         (0 to amplitude over the clip)
//   keys:     offset + amplitude * curve(t)
//   constant: offset
// Rotation channels add Euler degrees to the part's rest pose, position channels add units,
// scale channels add to the rest scale; custom float channels (e.g. "alpha") set the value.
// Sine and bounce run on the state's whole time, so they stay smooth across loops; linear and
// keys restart with each loop.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/anim/animation_curve.h"
#include "engine/anim/fast_trig.h"

namespace engine
{
enum class ChannelProperty : uint8_t
{
    LocalRotation, ///< Euler degrees on the given axes
    LocalPosition,
    LocalScale,
    Custom ///< a named float property (see AnimatedProperties)
};

enum class ChannelCurve : uint8_t
{
    Constant,
    Sine,
    Bounce,
    Linear,
    Keys
};

struct ClipChannel
{
    std::string path;       ///< part below the animated object ("" for the object itself)
    std::string customName; ///< property name for Custom channels
    ChannelProperty property = ChannelProperty::LocalRotation;
    uint8_t axes = 1; ///< bit 0: x, bit 1: y, bit 2: z
    ChannelCurve curve = ChannelCurve::Sine;
    float amplitude = 1;
    float frequency = 1;
    float phase = 0;
    float offset = 0;
    AnimationCurve keys;
    int part = -1;   ///< index into the library's part table (set when the library is built)
    int custom = -1; ///< index into the library's custom slots (Custom channels)
};

struct ProceduralClip
{
    std::string name;
    float duration = 1; ///< seconds
    bool loop = true;
    std::vector<ClipChannel> channels;
};

/// Value of one channel at clip time t (loopTime: t within the current loop).
inline float ChannelValue(const ClipChannel& c, float t, float loopTime, float duration)
{
    switch (c.curve) {
    case ChannelCurve::Constant: return c.offset;
    case ChannelCurve::Sine: return c.offset + c.amplitude * fasttrig::SinTurns(c.frequency * t + c.phase);
    case ChannelCurve::Bounce: return c.offset + c.amplitude * std::fabs(fasttrig::SinTurns(c.frequency * t + c.phase));
    case ChannelCurve::Linear: return c.offset + c.amplitude * (duration > 0 ? loopTime / duration : 1.f);
    case ChannelCurve::Keys: return c.offset + c.amplitude * c.keys.Evaluate(loopTime);
    }
    return c.offset;
}
} // namespace engine

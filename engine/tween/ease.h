#pragma once
// Easing curves of the tweening library: the usual Penner set. Each maps a linear progress
// t in [0, 1] to an eased progress (0 -> 0, 1 -> 1; Back and Elastic overshoot in between).
namespace engine
{
enum class Ease
{
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad, ///< the library's default for tweens
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

/// Overshoot of the Back eases (about 10 % past the range) and amplitude of the Elastic ones.
constexpr float DefaultOvershoot = 1.70158f;

/// Eased progress for t in [0, 1]. overshootOrAmplitude drives Back and Elastic; period (0:
/// the curve's usual 0.3, or 0.45 for InOutElastic) drives Elastic only.
float EaseValue(Ease ease, float t, float overshootOrAmplitude = DefaultOvershoot, float period = 0);

/// Name as written in code ("OutQuad"), for logs and tools.
const char* EaseName(Ease ease);
} // namespace engine

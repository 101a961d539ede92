#include "engine/tween/ease.h"

#include <cmath>

namespace engine
{
namespace
{
constexpr float Pi = 3.14159265358979f;
constexpr float HalfPi = Pi * 0.5f;
constexpr float TwoPi = Pi * 2.f;

float OutBounce(float t)
{
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1.f / d) return n * t * t;
    if (t < 2.f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

/// Amplitude below 1 cannot reach the ends: it is raised to 1 as the usual curve does.
float Elastic(float t, float amplitude, float period, bool in)
{
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    float s;
    if (amplitude < 1) {
        amplitude = 1;
        s = period / 4;
    } else {
        s = period / TwoPi * std::asin(1 / amplitude);
    }
    if (in) {
        t -= 1;
        return -(amplitude * std::pow(2.f, 10 * t) * std::sin((t - s) * TwoPi / period));
    }
    return amplitude * std::pow(2.f, -10 * t) * std::sin((t - s) * TwoPi / period) + 1;
}
} // namespace

float EaseValue(Ease ease, float t, float s, float period)
{
    switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1 - std::cos(t * HalfPi);
    case Ease::OutSine: return std::sin(t * HalfPi);
    case Ease::InOutSine: return -0.5f * (std::cos(Pi * t) - 1);
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return -t * (t - 2);
    case Ease::InOutQuad:
        if (t < 0.5f) return 2 * t * t;
        return 1 - (-2 * t + 2) * (-2 * t + 2) * 0.5f;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: {
        const float u = t - 1;
        return u * u * u + 1;
    }
    case Ease::InOutCubic:
        if (t < 0.5f) return 4 * t * t * t;
        return 1 + 4 * (t - 1) * (t - 1) * (t - 1);
    case Ease::InQuart: return t * t * t * t;
    case Ease::OutQuart: {
        const float u = t - 1;
        return 1 - u * u * u * u;
    }
    case Ease::InOutQuart:
        if (t < 0.5f) return 8 * t * t * t * t;
        return 1 - 8 * (t - 1) * (t - 1) * (t - 1) * (t - 1);
    case Ease::InQuint: return t * t * t * t * t;
    case Ease::OutQuint: {
        const float u = t - 1;
        return u * u * u * u * u + 1;
    }
    case Ease::InOutQuint:
        if (t < 0.5f) return 16 * t * t * t * t * t;
        return 1 + 16 * (t - 1) * (t - 1) * (t - 1) * (t - 1) * (t - 1);
    case Ease::InExpo: return t <= 0 ? 0 : std::pow(2.f, 10 * (t - 1));
    case Ease::OutExpo: return t >= 1 ? 1 : 1 - std::pow(2.f, -10 * t);
    case Ease::InOutExpo:
        if (t <= 0) return 0;
        if (t >= 1) return 1;
        if (t < 0.5f) return 0.5f * std::pow(2.f, 20 * t - 10);
        return 1 - 0.5f * std::pow(2.f, -20 * t + 10);
    case Ease::InCirc: return 1 - std::sqrt(std::fmax(0.f, 1 - t * t));
    case Ease::OutCirc: return std::sqrt(std::fmax(0.f, 1 - (t - 1) * (t - 1)));
    case Ease::InOutCirc:
        if (t < 0.5f) return 0.5f * (1 - std::sqrt(std::fmax(0.f, 1 - 4 * t * t)));
        return 0.5f * (std::sqrt(std::fmax(0.f, 1 - (2 * t - 2) * (2 * t - 2))) + 1);
    case Ease::InElastic: return Elastic(t, s, period > 0 ? period : 0.3f, true);
    case Ease::OutElastic: return Elastic(t, s, period > 0 ? period : 0.3f, false);
    case Ease::InOutElastic:
        if (t < 0.5f) return 0.5f * Elastic(2 * t, s, period > 0 ? period : 0.45f, true);
        return 0.5f + 0.5f * Elastic(2 * t - 1, s, period > 0 ? period : 0.45f, false);
    case Ease::InBack: return t * t * ((s + 1) * t - s);
    case Ease::OutBack: {
        const float u = t - 1;
        return u * u * ((s + 1) * u + s) + 1;
    }
    case Ease::InOutBack: {
        const float k = s * 1.525f;
        if (t < 0.5f) return 2 * t * t * ((k + 1) * 2 * t - k);
        const float u = 2 * t - 2;
        return 0.5f * (u * u * ((k + 1) * u + k) + 2);
    }
    case Ease::InBounce: return 1 - OutBounce(1 - t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce:
        if (t < 0.5f) return 0.5f * (1 - OutBounce(1 - 2 * t));
        return 0.5f * OutBounce(2 * t - 1) + 0.5f;
    }
    return t;
}

const char* EaseName(Ease ease)
{
    static const char* const names[] = {
        "Linear",       "InSine",     "OutSine",   "InOutSine", "InQuad",     "OutQuad",   "InOutQuad",   "InCubic",
        "OutCubic",     "InOutCubic", "InQuart",   "OutQuart",  "InOutQuart", "InQuint",   "OutQuint",    "InOutQuint",
        "InExpo",       "OutExpo",    "InOutExpo", "InCirc",    "OutCirc",    "InOutCirc", "InElastic",   "OutElastic",
        "InOutElastic", "InBack",     "OutBack",   "InOutBack", "InBounce",   "OutBounce", "InOutBounce",
    };
    const auto i = static_cast<unsigned>(ease);
    return i < sizeof(names) / sizeof(names[0]) ? names[i] : "?";
}
} // namespace engine

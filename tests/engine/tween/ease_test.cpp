/*
 * Samples the easing curves through EaseValue and checks their end points, midpoints, a few exact
 * values and how far they leave [0, 1]. The tests share one table of curves and one sampling
 * helper, and keep no state between them. A failure in a loop prints the curve's name through
 * EaseName.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/tween/ease.h"

using namespace engine;

namespace
{
// The end-point and range tests loop over this table, so a curve left out of it is not checked by
// them.
constexpr Ease kAll[] = {
    Ease::Linear,       Ease::InSine,  Ease::OutSine,  Ease::InOutSine,  Ease::InQuad,    Ease::OutQuad,
    Ease::InOutQuad,    Ease::InCubic, Ease::OutCubic, Ease::InOutCubic, Ease::InQuart,   Ease::OutQuart,
    Ease::InOutQuart,   Ease::InQuint, Ease::OutQuint, Ease::InOutQuint, Ease::InExpo,    Ease::OutExpo,
    Ease::InOutExpo,    Ease::InCirc,  Ease::OutCirc,  Ease::InOutCirc,  Ease::InElastic, Ease::OutElastic,
    Ease::InOutElastic, Ease::InBack,  Ease::OutBack,  Ease::InOutBack,  Ease::InBounce,  Ease::OutBounce,
    Ease::InOutBounce,
};

/// Lowest and highest value of a curve over [0, 1].
std::pair<float, float> Range(Ease e, float overshoot = DefaultOvershoot)
{
    // Both start far outside any curve, so the first sample replaces them.
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i <= 10000; ++i) {
        const float v = EaseValue(e, i / 10000.f, overshoot);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    return {lo, hi};
}
} // namespace

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne)
{
    for (Ease e : kAll) {
        EXPECT_NEAR(EaseValue(e, 0), 0.f, 1e-3f) << EaseName(e);
        EXPECT_NEAR(EaseValue(e, 1), 1.f, 1e-3f) << EaseName(e);
    }
}

TEST(Ease, InOutCurvesPassTheMiddleAtHalfTime)
{
    for (Ease e : {Ease::InOutSine, Ease::InOutQuad, Ease::InOutCubic, Ease::InOutQuart, Ease::InOutQuint,
                   Ease::InOutExpo, Ease::InOutCirc, Ease::InOutBack, Ease::InOutBounce, Ease::InOutElastic})
        EXPECT_NEAR(EaseValue(e, 0.5f), 0.5f, 1e-4f) << EaseName(e);
}

TEST(Ease, KnownValues)
{
    struct Case
    {
        Ease ease;
        float t, expected;
    } cases[] = {
        {Ease::OutQuad, 0.5f, 0.75f},       {Ease::InQuad, 0.5f, 0.25f},     {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},     {Ease::OutSine, 0.5f, 0.70711f}, {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutBounce, 0.5f, 0.765625f}, {Ease::Linear, 0.3f, 0.3f},
    };
    // OutBounce at 0.5 lies on the second arc: 7.5625 * (0.5 - 1.5 / 2.75)^2 + 0.75 = 0.765625.
    for (const Case& c : cases) EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-4f) << EaseName(c.ease);
}

TEST(Ease, BackOvershootsByTheKnownTenPercent)
{
    // With overshoot 1.70158 the in-back dip and the out-back peak are 10 % of the range.
    auto [inLo, inHi] = Range(Ease::InBack);
    EXPECT_NEAR(inLo, -0.1f, 2e-4f);
    EXPECT_NEAR(inHi, 1.f, 1e-6f);
    auto [outLo, outHi] = Range(Ease::OutBack);
    EXPECT_NEAR(outHi, 1.1f, 2e-4f);
    EXPECT_NEAR(outLo, 0.f, 1e-6f);
    // A larger overshoot reaches further; none stays in range.
    EXPECT_GT(Range(Ease::OutBack, 3.f).second, 1.2f);
    // An overshoot s adds 4s^3 / (27(s + 1)^2) to the range: 0.25 for s = 3, nothing for s = 0,
    // where the curve is a plain cubic.
    EXPECT_NEAR(Range(Ease::OutBack, 0.f).second, 1.f, 1e-6f);
}

TEST(Ease, MonotonicCurvesNeverLeaveTheRange)
{
    for (Ease e : kAll) {
        // Elastic and back curves leave [0, 1] by design. The comparison needs the enum to keep
        // these six next to each other.
        if (e >= Ease::InElastic && e <= Ease::InOutBack) continue;
        auto [lo, hi] = Range(e);
        EXPECT_GE(lo, -1e-5f) << EaseName(e);
        EXPECT_LE(hi, 1 + 1e-5f) << EaseName(e);
    }
}

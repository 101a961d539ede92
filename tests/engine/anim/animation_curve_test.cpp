#include <gtest/gtest.h>

#include "engine/anim/animation_curve.h"

using namespace engine;

TEST(AnimationCurve, PassesThroughKeysAndHoldsOutside)
{
    const AnimationCurve c = AnimationCurve::Smooth({{0.f, 0.f}, {0.5f, 10.f}, {1.f, 0.f}});
    EXPECT_FLOAT_EQ(c.Evaluate(0.f), 0.f);
    EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 10.f);
    EXPECT_FLOAT_EQ(c.Evaluate(1.f), 0.f);
    EXPECT_FLOAT_EQ(c.Evaluate(-3.f), 0.f);
    EXPECT_FLOAT_EQ(c.Evaluate(7.f), 0.f);
    // Flat at the peak (a smooth middle key between equal neighbours) and eased at the ends.
    EXPECT_NEAR(c.Evaluate(0.49f), c.Evaluate(0.51f), 1e-3f);
    EXPECT_LT(c.Evaluate(0.05f), 0.05f / 0.5f * 10.f);
}

TEST(AnimationCurve, LinearAndPolylineAreStraight)
{
    const AnimationCurve lin = AnimationCurve::Linear(0, 0, 2, 8);
    EXPECT_FLOAT_EQ(lin.Evaluate(0.5f), 2.f);
    const AnimationCurve poly = AnimationCurve::Polyline({{0.f, 0.f}, {1.f, 10.f}, {2.f, 0.f}});
    EXPECT_FLOAT_EQ(poly.Evaluate(0.25f), 2.5f);
    EXPECT_FLOAT_EQ(poly.Evaluate(1.5f), 5.f);
    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(1.f), 0.f);
    const AnimationCurve unordered({{1.f, 5.f, 0, 0}, {0.f, 1.f, 0, 0}});
    EXPECT_FLOAT_EQ(unordered.StartTime(), 0.f);
    EXPECT_FLOAT_EQ(unordered.Evaluate(1.f), 5.f);
}

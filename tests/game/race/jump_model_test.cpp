#include <gtest/gtest.h>

#include <cmath>

#include "game/race/game_const.h"
#include "game/race/jump_model.h"

namespace
{
struct JumpCase
{
    float angle;
    float T, H, duration;
    int n;
};

// Worked values of the model at v0 = 24, landing at take-off height, default factors.
const JumpCase kCases[] = {
    {20, 0.82f, 1.68f, 1.07f, 8},   {30, 1.20f, 3.60f, 1.56f, 12},  {45, 1.70f, 7.20f, 1.53f, 17},
    {60, 2.08f, 10.80f, 1.87f, 21}, {80, 2.36f, 13.97f, 1.65f, 24},
};
} // namespace

TEST(JumpModel, WorkedValuesAtStartVelocity)
{
    const JumpFactors f;
    for (const JumpCase& c : kCases) {
        SCOPED_TRACE(c.angle);
        const float v0 = GameConst::StartVelocity;
        const float T = JumpModel::FlightTime(c.angle, v0, 0);
        EXPECT_NEAR(T, c.T, 0.006f);
        EXPECT_NEAR(JumpModel::ApexHeight(c.angle, v0), c.H, 0.006f);
        EXPECT_NEAR(JumpModel::PlayedDuration(c.angle, T, f), c.duration, 0.006f);
        EXPECT_EQ(JumpModel::PreviewPointsUncapped(T), c.n);
        EXPECT_EQ(JumpModel::PreviewPointCount(T), std::min(c.n, 20));
        // With startH 0 the flight time is exactly the closed form 2 v0 sin(r) / 20.
        EXPECT_NEAR(T, 2.f * v0 * std::sin(c.angle * JumpModel::DegToRad) / 20.f, 1e-5f);
    }
}

TEST(JumpModel, HighJumpFlightTimes)
{
    EXPECT_NEAR(JumpModel::FlightTime(30, GameConst::HighJumpStartVelocity, 0), 2.50f, 0.005f);
    EXPECT_NEAR(JumpModel::FlightTime(60, GameConst::HighJumpStartVelocity, 0), 4.33f, 0.005f);
    // The reach of a high jump carries over several obstacles.
    const float T = JumpModel::FlightTime(30, 50, 0);
    EXPECT_NEAR(JumpModel::Position(30, 50, T).x, 108.25f, 0.05f);
}

TEST(JumpModel, FactorBandsAreStrict)
{
    const JumpFactors f;
    const struct
    {
        float angle, factor;
    } bands[] = {{20, 1.3f}, {40, 1.3f}, {40.001f, 0.9f}, {60, 0.9f}, {60.001f, 0.7f}, {80.7f, 0.7f}};
    for (auto b : bands) {
        SCOPED_TRACE(b.angle);
        EXPECT_FLOAT_EQ(JumpModel::PlayedDuration(b.angle, 2.f, f), b.factor * 2.f);
    }
    const JumpFactors custom{2.f, 3.f, 4.f};
    EXPECT_FLOAT_EQ(JumpModel::PlayedDuration(61, 1.f, custom), 4.f);
}

TEST(JumpModel, LandsAtTakeOffHeightForEveryAngle)
{
    for (float a = 1; a < 90; a += 0.5f) {
        for (float v0 : {24.f, 50.f}) {
            const float T = JumpModel::FlightTime(a, v0, 0);
            EXPECT_NEAR(JumpModel::Position(a, v0, T).y, 0.f, 2e-5f * v0 * v0) << a << " " << v0;
            // Falling at landing as fast as it rose.
            EXPECT_NEAR(JumpModel::Velocity(a, v0, T).y, -v0 * std::sin(a * JumpModel::DegToRad), 1e-3f);
        }
    }
}

TEST(JumpModel, ReachAtTheTableAngles)
{
    const struct
    {
        float angle, reach;
    } reach[] = {{20, 18.5f}, {45, 28.8f}, {60, 24.9f}, {80, 9.85f}};
    for (auto r : reach) {
        const float T = JumpModel::FlightTime(r.angle, 24, 0);
        EXPECT_NEAR(JumpModel::Position(r.angle, 24, T).x, r.reach, 0.05f) << r.angle;
    }
}

TEST(JumpModel, PositionUsesTheLiteralTenAndVelocityTwenty)
{
    // At 90 degrees: y(t) = 24 t - 10 t^2, vy = 24 - 20 t.
    EXPECT_NEAR(JumpModel::Position(90, 24, 1.f).y, 14.f, 1e-4f);
    EXPECT_NEAR(JumpModel::Position(90, 24, 1.f).x, 0.f, 1e-4f);
    EXPECT_NEAR(JumpModel::Velocity(90, 24, 0.5f).y, 14.f, 1e-4f);
    EXPECT_NEAR(JumpModel::Velocity(0, 24, 3.f).x, 24.f, 1e-6f);
}

TEST(JumpModel, PreviewCountRoundsHalfToEven)
{
    EXPECT_EQ(JumpModel::RoundHalfToEven(8.5f), 8);
    EXPECT_EQ(JumpModel::RoundHalfToEven(9.5f), 10);
    EXPECT_EQ(JumpModel::RoundHalfToEven(12.5f), 12);
    EXPECT_EQ(JumpModel::RoundHalfToEven(12.51f), 13);
    EXPECT_EQ(JumpModel::RoundHalfToEven(-0.5f), 0);
    EXPECT_EQ(JumpModel::RoundHalfToEven(-1.5f), -2);
    EXPECT_EQ(JumpModel::PreviewPointsUncapped(0.85f), 8); // 8.5 to even
    EXPECT_EQ(JumpModel::PreviewPointsUncapped(0.95f), 10);
    EXPECT_EQ(JumpModel::PreviewPointCount(2.36f), 20);
}

TEST(JumpModel, PreviewTimesSpanOneTenthIntoToOneTenthPast)
{
    const float T = JumpModel::FlightTime(60, 24, 0);
    const int m = JumpModel::PreviewPointCount(T);
    ASSERT_EQ(m, 20);
    EXPECT_FLOAT_EQ(JumpModel::PreviewPointTime(0, m, T), 0.1f);
    EXPECT_FLOAT_EQ(JumpModel::PreviewPointTime(m - 1, m, T), 0.1f + T);
    // One point: no division by zero.
    EXPECT_FLOAT_EQ(JumpModel::PreviewPointTime(0, 1, 0.1f), 0.1f);
}

#include <gtest/gtest.h>

#include <cmath>

#include "game/util/math_utils.h"

TEST(MathUtils, Clamp360)
{
    struct Case
    {
        float in, out;
    };
    // Far values (whole turns taken by fmod): 1e9f is exact, -1e9 = -2777778 turns + 80;
    // 1e30f is 120 past a whole turn; 1e10f is 280 past one.
    const Case cases[] = {{-30, 330}, {720, 360},       {725, 5},    {360, 360},    {0, 0},       {-360, 0},
                          {-720, 0},  {359.5f, 359.5f}, {-1e9f, 80}, {3.6e6f, 360}, {1e30f, 120}, {1e10f, 280}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(Ravo::MathUtils::Clamp360(c.in), c.out) << c.in;
    EXPECT_EQ(Ravo::MathUtils::Clamp360(INFINITY), 0.f) << "no endless loop";
    EXPECT_TRUE(std::isnan(Ravo::MathUtils::Clamp360(NAN)));
}

#include <gtest/gtest.h>

#include <cmath>

#include "game/util/math_utils.h"

TEST(MathUtils, Clamp360)
{
    struct Case
    {
        float in, out;
    };
    const Case cases[] = {{-30, 330}, {720, 360}, {725, 5}, {360, 360}, {0, 0}, {-360, 0}, {-720, 0},
                          {359.5f, 359.5f}, {-1e9f, Ravo::MathUtils::Clamp360(std::fmod(-1e9f, 360.f))},
                          {3.6e6f, 360}, {1e30f, Ravo::MathUtils::Clamp360(std::fmod(1e30f, 360.f))}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(Ravo::MathUtils::Clamp360(c.in), c.out) << c.in;
    for (float huge : {1e30f, -1e30f, 1e10f}) {
        const float r = Ravo::MathUtils::Clamp360(huge);
        EXPECT_GE(r, 0.f);
        EXPECT_LE(r, 360.f);
    }
    EXPECT_EQ(Ravo::MathUtils::Clamp360(INFINITY), 0.f) << "no endless loop";
    EXPECT_TRUE(std::isnan(Ravo::MathUtils::Clamp360(NAN)));
}

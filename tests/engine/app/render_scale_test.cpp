// The render scale of a real-time loop: down when frames run long, a careful way back up.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/app/render_scale.h"

using namespace engine;

namespace
{
constexpr double kBudget = 1.0 / 60;

/// Feeds whole windows of frames of one interval for about `seconds`; the scale after them.
float Feed(RenderScale& s, double interval, double seconds)
{
    const double window = interval * RenderScale::kWindow;
    const int windows = std::max(1, static_cast<int>(seconds / window + 0.5));
    float scale = s.Scale();
    for (int i = 0; i < windows * RenderScale::kWindow; ++i) scale = s.Update(interval, kBudget);
    return scale;
}
} // namespace

TEST(RenderScale, FramesOnTimeKeepTheFullScale)
{
    RenderScale s;
    EXPECT_EQ(Feed(s, kBudget, 30), 1.f);
    EXPECT_EQ(Feed(s, kBudget * 1.05, 30), 1.f) << "jitter within the budget's margin";
}

TEST(RenderScale, LongFramesStepDownOneWindowAtATimeToTheSmallestStep)
{
    RenderScale s;
    float scale = 1;
    for (int w = 0; w < RenderScale::kWindow - 1; ++w) scale = s.Update(kBudget * 2, kBudget);
    EXPECT_EQ(scale, 1.f) << "one long frame is not a trend";
    EXPECT_EQ(s.Update(kBudget * 2, kBudget), RenderScale::kSteps[1]);
    EXPECT_EQ(Feed(s, kBudget * 2, 0.67), RenderScale::kSteps[2]);
    EXPECT_EQ(Feed(s, kBudget * 2, 10), RenderScale::kSteps.back());
}

TEST(RenderScale, FramesBetweenOnTimeAndLongHoldTheScale)
{
    RenderScale s;
    Feed(s, kBudget * 2, 1.33); // two windows long
    ASSERT_EQ(s.Scale(), RenderScale::kSteps[2]);
    EXPECT_EQ(Feed(s, kBudget * 1.15, 60), RenderScale::kSteps[2]);
}

TEST(RenderScale, AfterFramesOnTimeOneStepUpIsTriedAndAFailedTryWaitsTwiceAsLong)
{
    RenderScale s;
    Feed(s, kBudget * 2, 0.67); // one window long: one step down
    ASSERT_EQ(s.Scale(), RenderScale::kSteps[1]);
    EXPECT_EQ(Feed(s, kBudget, RenderScale::kFirstUpDelay - 0.67), RenderScale::kSteps[1]);
    EXPECT_EQ(Feed(s, kBudget, 1), 1.f) << "back up once the delay is over";
    // The full scale is too much again right away: down, and the next try waits longer.
    Feed(s, kBudget * 2, 0.67);
    EXPECT_EQ(s.Scale(), RenderScale::kSteps[1]);
    EXPECT_DOUBLE_EQ(s.UpDelay(), RenderScale::kFirstUpDelay * 2);
    EXPECT_EQ(Feed(s, kBudget, RenderScale::kFirstUpDelay * 2 - 0.67), RenderScale::kSteps[1]);
    EXPECT_EQ(Feed(s, kBudget, 1), 1.f);
}

TEST(RenderScale, AStallOrANonsenseIntervalMovesItLittle)
{
    RenderScale s;
    EXPECT_EQ(s.Update(-1, kBudget), 1.f);
    EXPECT_EQ(s.Update(0, kBudget), 1.f);
    for (int i = 0; i < RenderScale::kWindow - 1; ++i) s.Update(kBudget, kBudget);
    EXPECT_EQ(s.Update(5.0, kBudget), 1.f) << "a five-second stall counts as four frames: the window holds";
}

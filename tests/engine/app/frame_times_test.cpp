// Frame-time statistics of a windowed run: percentiles of the frame interval from the histogram.
#include <gtest/gtest.h>

#include "engine/app/frame_times.h"

using namespace engine;

TEST(FrameTimes, PercentilesOfTheFrameIntervalCountEveryFrameButTheFirst)
{
    FrameTimes t;
    t.Add(0.004, 0.003, 0); // the first frame has no interval before it
    for (int i = 0; i < 97; ++i) t.Add(0.004, 0.003, 0.010);
    t.Add(0.008, 0.003, 0.0161); // rounds up to its 0.25 ms bucket
    t.Add(0.030, 0.003, 0.040);
    t.Add(0.002, 0.003, 0.040);
    EXPECT_EQ(t.Frames(), 101);
    EXPECT_DOUBLE_EQ(t.IntervalPercentileMs(0.5), 10.0);
    EXPECT_DOUBLE_EQ(t.IntervalPercentileMs(0.97), 10.0);
    EXPECT_DOUBLE_EQ(t.IntervalPercentileMs(0.98), 16.25);
    EXPECT_DOUBLE_EQ(t.IntervalPercentileMs(0.99), 40.0);
    EXPECT_DOUBLE_EQ(t.IntervalPercentileMs(1.0), 40.0);
    EXPECT_DOUBLE_EQ(t.MaxWorkMs(), 30.0);
    EXPECT_NEAR(t.MeanCpuMs(), 3.0, 1e-9);
    t.SetWallSeconds(1.01);
    EXPECT_NEAR(t.Fps(), 100.0, 1e-9);
}

TEST(FrameTimes, AStallLongerThanTheHistogramCountsAsItsLastBucket)
{
    FrameTimes t;
    EXPECT_DOUBLE_EQ(t.IntervalPercentileMs(0.99), 0.0) << "no intervals yet";
    t.Add(0.001, 0.001, 0.010);
    t.Add(0.001, 0.001, 3.0);
    EXPECT_DOUBLE_EQ(t.IntervalPercentileMs(0.5), 10.0);
    EXPECT_DOUBLE_EQ(t.IntervalPercentileMs(0.99), FrameTimes::kBuckets * FrameTimes::kBucketMs);
}

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/line_renderer.h"

using namespace engine;

TEST(LineRenderer, PointsInOrderWithCountChanges)
{
    World w;
    auto& line = w.CreateObject("preview").AddComponent<LineRenderer>();
    EXPECT_EQ(line.PositionCount(), 0);
    line.SetPositionCount(3);
    for (int i = 0; i < 3; ++i) line.SetPosition(i, {float(i), float(i * i), 0});
    EXPECT_EQ(line.GetPosition(2), Vector3(2, 4, 0));
    line.SetPositionCount(2);
    EXPECT_EQ(line.PositionCount(), 2);
    line.SetPositionCount(4);
    EXPECT_EQ(line.GetPosition(1), Vector3(1, 1, 0)) << "kept points survive a grow";
    EXPECT_EQ(line.GetPosition(3), Vector3(0, 0, 0));

    LogCapture log;
    line.SetPosition(4, {9, 9, 9});
    EXPECT_TRUE(log.Contains(LogLevel::Error, "preview"));
    EXPECT_EQ(line.PositionCount(), 4);
    EXPECT_EQ(line.GetPosition(-1), Vector3(0));
}

TEST(LineRenderer, LocalPointsFollowTheObject)
{
    World w;
    auto& obj = w.CreateObject("line");
    auto& line = obj.AddComponent<LineRenderer>();
    const Vector3 pts[] = {{0, 0, 0}, {1, 0, 0}};
    line.SetPositions(pts);
    obj.transform().SetPosition({10, 0, 0});
    EXPECT_EQ(line.WorldPosition(1), Vector3(1, 0, 0)) << "world space by default";
    line.useWorldSpace = false;
    EXPECT_EQ(line.WorldPosition(1), Vector3(11, 0, 0));
    line.startWidth = 1;
    line.endWidth = 0;
    EXPECT_FLOAT_EQ(line.WidthAt(0.25f), 0.75f);
    const Bounds b = line.WorldBounds();
    EXPECT_NEAR(b.Max().x, 11.5f, 1e-5f);
}

TEST(LineRenderer, ReusesItsStorageOnceGrown)
{
    World w;
    auto& line = w.CreateObject("preview").AddComponent<LineRenderer>();
    line.SetPositionCount(20);
    const Vector3* storage = line.Positions().data();
    for (int frame = 0; frame < 50; ++frame) {
        line.SetPositionCount(0);
        line.SetPositionCount(1 + frame % 20);
    }
    EXPECT_EQ(line.Positions().data(), storage);
}

#include <gtest/gtest.h>

#include "engine/assets/content_unit_loader.h"
#include "engine/core/content_unit.h"
#include "test_components.h"

using namespace engine;
using namespace assets_test;

namespace
{
class UnitLoaderTest : public ::testing::Test
{
protected:
    void SetUp() override { UseFixtureAssets(); }
};
} // namespace

TEST_F(UnitLoaderTest, SceneArrivesOnTheNextFrameWithItsReport)
{
    World w;
    InstallContentUnitLoader(w);
    std::vector<std::string> arrived;
    w.AddUnitLoadedListener([&](ContentUnit& u) { arrived.push_back(u.Name()); });
    LogCapture log;
    auto op = w.LoadUnitAsync("TestLevel");
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(w.Find("Track"), nullptr) << "nothing arrives before the next frame";
    w.Step(1.f / 60);
    ASSERT_TRUE(op->isDone);
    EXPECT_FALSE(op->failed);
    ASSERT_NE(op->unit, nullptr);
    EXPECT_EQ(op->unit->Name(), "TestLevel");
    EXPECT_EQ(arrived, std::vector<std::string>{"TestLevel"});
    EXPECT_TRUE(log.Contains(LogLevel::Info, "unit loaded: TestLevel"));

    SceneObject* track = w.Find("Track");
    SceneObject* camera = w.Find("Camera");
    ASSERT_TRUE(track && camera);
    EXPECT_EQ(track->Unit(), op->unit);
    EXPECT_EQ(op->unit->RootObjects().size(), 2u);
    SceneObject* wall = w.Find("Track/Wall1");
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->Unit(), op->unit);
    EXPECT_EQ(wall->GetComponent<WallObstacle>()->exploder.Get(), &wall->transform().Find("Pieces/TopBurst")->Object());
    auto* probe = track->GetComponent<AwakeProbe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->target.Get(), camera) << "'/Camera' names another root of the scene";
    EXPECT_TRUE(probe->sawTarget);
    EXPECT_FLOAT_EQ(probe->sawPower, 6.f);
}

TEST_F(UnitLoaderTest, MissingUnitIsReportedAndNeverArrives)
{
    World w;
    InstallContentUnitLoader(w);
    int arrivals = 0;
    w.AddUnitLoadedListener([&](ContentUnit&) { ++arrivals; });
    LogCapture log;
    auto op = w.LoadUnitAsync("NoSuchScene");
    for (int i = 0; i < 3; ++i) w.Step(1.f / 60);
    EXPECT_TRUE(op->failed);
    EXPECT_EQ(op->unit, nullptr);
    EXPECT_EQ(arrivals, 0);
    EXPECT_EQ(w.GetUnit("NoSuchScene"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "scenes/NoSuchScene"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "'NoSuchScene' could not be loaded"));
}

TEST_F(UnitLoaderTest, UnloadTakesTheSceneObjectsAway)
{
    World w;
    InstallContentUnitLoader(w);
    auto op = w.LoadUnitAsync("TestLevel");
    w.Step(1.f / 60);
    ASSERT_TRUE(op->unit);
    const std::size_t before = w.LiveObjectCount();
    w.UnloadUnitAsync(*op->unit);
    w.Step(1.f / 60);
    EXPECT_EQ(w.Find("Track"), nullptr);
    EXPECT_LT(w.LiveObjectCount(), before);
    // Loading again reuses the parsed scene.
    auto again = w.LoadUnitAsync("TestLevel");
    w.Step(1.f / 60);
    EXPECT_TRUE(again->isDone);
    EXPECT_NE(w.Find("Track/Wall1"), nullptr);
}

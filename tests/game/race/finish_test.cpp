// The finish sequence on the shipped race unit: the burst at the player, the podium in the
// final order with the rest jumping off and hidden, the camera swing, the two finish events
// with the same level; the follow camera's height.
#include <algorithm>
#include <limits>

#include "engine/core/log.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "game/data/profile.h"
#include "game/race/camera_controller.h"
#include "tests/game/race/shipped_race_test.h"

using namespace shippedrace;

namespace
{
class FinishSequence : public RaceTest
{
protected:
    /// Five runners on a 3-obstacle level (finish line at 280), the race started.
    Gameplay& FiveRunners(bool play = true)
    {
        std::vector<BotData> bots(4, BotData{"Miner", "Random", 0, 2});
        AssetManager::SetLevelList({WallLevel(3, bots)});
        Gameplay& gp = SetUpRace(4);
        if (play) gp.Play();
        for (const auto& ref : gp.Characters())
            if (ref->Enemy()) bots_.push_back(ref.Get());
        return gp;
    }
    std::vector<Character*> bots_;
};
} // namespace

TEST_F(FinishSequence, ThreeSpotsForFiveRunnersAndAFourthPlacedPlayerIsHidden)
{
    Gameplay& gp = FiveRunners();
    ASSERT_EQ(gp.finishPositions.size(), 3u);
    const float finish = gp.FinishX();
    Character& player = *gp.Player();
    MoveTo(*bots_[0], finish + 10);
    MoveTo(*bots_[1], finish + 30);
    MoveTo(*bots_[2], finish + 20);
    MoveTo(*bots_[3], 100);
    MoveTo(player, finish - 1);
    for (int i = 0; i < 5; ++i) gp.DoFrame();
    ASSERT_EQ(gp.PlayerPosition(), 4);
    MoveTo(player, finish + 1);
    gp.DoFrame();
    ASSERT_TRUE(gp.IsWon());
    EXPECT_TRUE(gp.winFxNow->ActiveSelf());
    const engine::Vector3 burst = gp.winFxNow->transform().Position();
    EXPECT_NEAR(burst.x, finish + 1 + 10, 0.01);

    Step(29);
    EXPECT_EQ(bots_[1]->transform().Parent(), &gp.transform()) << "nothing moves before half a second";
    Step(2);
    const Character* order[] = {bots_[1], bots_[2], bots_[0]};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(order[i]->transform().Parent(), &gp.finishPositions[i]->transform());
        EXPECT_NEAR(order[i]->transform().LocalPosition().x, 0, 0.05);
        EXPECT_NEAR(order[i]->transform().LocalPosition().z, 0, 0.05);
        EXPECT_EQ(order[i]->GetState(), Character::State::Finish);
        EXPECT_TRUE(order[i]->gameObject().ActiveSelf());
    }
    EXPECT_FALSE(player.gameObject().ActiveSelf()) << "fourth: jumped off and hidden";
    EXPECT_FALSE(bots_[3]->gameObject().ActiveSelf());
    EXPECT_EQ(gp.PowerUps(), Gameplay::PowerUpsType::None);
    EXPECT_EQ(Profile::Instance()->Level(), 5) << "a race finished out of the medals is still won";
}

TEST_F(FinishSequence, BotsPastTheLineBrakeToAStandBeforeThePodiumWhileThePlayerRaces)
{
    Gameplay& gp = FiveRunners();
    const float finish = gp.FinishX();
    float podiumFront = std::numeric_limits<float>::max(); ///< the nearest face of a podium block
    for (const auto& spot : gp.finishPositions) {
        const engine::Transform* block = spot->transform().Find("Block");
        ASSERT_TRUE(block && block->Object().GetComponent<engine::BoxCollider>()) << "a solid block";
        podiumFront = std::min(podiumFront, block->Position().x - block->LocalScale().x / 2);
    }
    ASSERT_LT(podiumFront, finish + 80) << "the podium stands past the line";
    // Bots crossing the line at speed, one mid-leap; the player still far behind them.
    for (std::size_t i = 0; i < bots_.size(); ++i) MoveTo(*bots_[i], finish - 2 - 4 * static_cast<float>(i));
    bots_[1]->BotJump(70);
    engine::LogCapture log;
    float lastX[4] = {};
    for (int frame = 0; frame < 600; ++frame) {
        MoveTo(*gp.Player(), finish - 30); // held back (the guard lifts it now and then)
        Step();
        for (std::size_t i = 0; i < bots_.size(); ++i) {
            const Character& b = *bots_[i];
            const float front = X(b) + Character::radius;
            ASSERT_LT(front, podiumFront - 1) << "bot " << i << " runs into the podium at frame " << frame;
            if (X(b) > finish + 1 && b.GetState() != Character::State::Jumping) {
                EXPECT_GE(X(b), lastX[i] - 0.01f) << "bot " << i << " never turns back";
            }
            lastX[i] = X(b);
        }
    }
    for (std::size_t i = 0; i < bots_.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GT(X(*bots_[i]), finish + 20) << "it ran on past the line before it stopped";
        EXPECT_EQ(bots_[i]->GetState(), Character::State::Idle) << "it stands and idles";
        EXPECT_NEAR(bots_[i]->Speed(), 0, 1e-3);
    }
    for (const engine::LogLine& line : log.Lines())
        for (const Character* b : bots_)
            EXPECT_EQ(line.text.find("'" + b->gameObject().Name() + "' made no progress"), std::string::npos)
                << "a bot at its stand is not a stalled runner: " << line.text;

    // The player's finish places them on the podium as ever.
    MoveTo(*gp.Player(), finish + 1);
    gp.DoFrame();
    ASSERT_TRUE(gp.IsWon());
    Step(40);
    int placed = 0;
    for (const auto& spot : gp.finishPositions)
        for (const Character* b : bots_) placed += b->transform().Parent() == &spot->transform();
    EXPECT_EQ(placed, 3);
}

TEST_F(FinishSequence, TheCameraSwingsToThePodiumAndBothFinishEventsNameTheLevelRaced)
{
    Gameplay& gp = FiveRunners();
    engine::Camera* cam = gp.subCamera.Get();
    ASSERT_TRUE(cam);
    MoveTo(*gp.Player(), gp.FinishX() + 1);
    gp.DoFrame();
    ASSERT_TRUE(gp.IsWon());
    Step(2 * 60 + 5);
    // The shot's angles as designed; its place is the designed one backed off (never nearer)
    // and moved across, so the podium fits the room the result screen leaves it.
    const engine::Vector3 p = cam->transform().LocalPosition();
    const engine::Vector3 designed{-18.7f, 3.14f, 1.46f};
    EXPECT_LT(gp.PodiumView().height, 1.f) << "the result screen has said where the podium goes";
    const engine::Vector3 framed = gp.PodiumCameraPosition(); // a frame of the rig's easing apart
    EXPECT_NEAR(p.x, framed.x, 0.02);
    EXPECT_NEAR(p.y, framed.y, 0.02);
    EXPECT_NEAR(p.z, framed.z, 0.02);
    const engine::Vector3 forward = cam->transform().LocalRotation() * engine::Vector3(0, 0, 1);
    EXPECT_GE(glm::dot(designed - p, forward), -1e-3f) << "no nearer to the podium than designed";
    const engine::Vector3 a = cam->transform().LocalEulerAngles();
    EXPECT_NEAR(a.x, 8.21f, 0.01);
    EXPECT_NEAR(a.y, 93.8f, 0.01);
    EXPECT_NEAR(a.z, 0.76f, 0.01);
    EXPECT_TRUE(gp.winFx->ActiveSelf());
    const std::vector<std::string> ends = LevelEvents("level_4_");
    EXPECT_EQ(std::count(ends.begin(), ends.end(), "level_4_finish"), 1);
    EXPECT_EQ(std::count(ends.begin(), ends.end(), "level_4_complete"), 1);
    EXPECT_EQ(Profile::Instance()->Level(), 5);
}

TEST_F(FinishSequence, AWinAtTheLargestLevelAndPlayCountHoldsThemThere)
{
    // A save may carry any int; the win must not wrap them round to negative numbers.
    std::vector<BotData> bots(2, BotData{"Miner", "Random", 0, 2});
    AssetManager::SetLevelList({WallLevel(3, bots)});
    constexpr int kMax = std::numeric_limits<int>::max();
    Gameplay& gp = SetUpRace(kMax);
    Profile::Instance()->SetPlayCount(kMax);
    gp.Play();
    MoveTo(*gp.Player(), gp.FinishX() + 1);
    gp.DoFrame();
    ASSERT_TRUE(gp.IsWon());
    EXPECT_EQ(Profile::Instance()->Level(), kMax);
    EXPECT_EQ(Profile::Instance()->PlayCount(), kMax);
}

TEST_F(FinishSequence, FollowCameraEasesUpToItsHeightAndAboveAHighJump)
{
    Gameplay& gp = FiveRunners(false); // the runners stand: the test moves the player
    auto* rig = dynamic_cast<CameraController*>(gp.cameraController.Get());
    ASSERT_TRUE(rig);
    Character& player = *gp.Player();
    rig->currentHeight = rig->wantedHeight = 0; // as when the scene has just loaded
    Step(30);
    EXPECT_NEAR(rig->currentHeight / 7.5f, 0.63f, 0.02) << "about 63 % in the first half second";
    EXPECT_NEAR(rig->transform().Position().y, rig->currentHeight, 1e-4);
    EXPECT_NEAR(rig->transform().Position().x, X(player), 1e-4);
    Step(240);
    EXPECT_NEAR(rig->currentHeight, 7.5f, 0.01);

    player.rb->SetIsKinematic(true); // hold the runner up high
    engine::Vector3 high = player.transform().Position();
    high.y = 20;
    player.transform().SetPosition(high);
    gp.SetPowerUps(Gameplay::PowerUpsType::HighJump);
    Step(30);
    EXPECT_GT(rig->currentHeight, 7.5f + 5);
    Step(240);
    EXPECT_NEAR(rig->currentHeight, 25, 0.1) << "5 above the player";
    gp.SetPowerUps(Gameplay::PowerUpsType::None);
    Step(30);
    EXPECT_LT(rig->currentHeight, 20);
    Step(300);
    EXPECT_NEAR(rig->currentHeight, 7.5f, 0.01);
}

#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/render/particle_system.h"
#include "race_test_world.h"

using namespace racetest;

TEST(RaceContext, InstanceLivesWithTheController)
{
    engine::World w;
    EXPECT_EQ(Gameplay::Instance(), nullptr);
    auto& obj = w.CreateObject("Gameplay");
    Gameplay& gp = obj.AddComponent<Gameplay>();
    gp.SetEnabled(false);
    EXPECT_EQ(Gameplay::Instance(), &gp);
    w.Destroy(&obj);
    w.Step(kFrame);
    EXPECT_EQ(Gameplay::Instance(), nullptr) << "none between race scenes";
    // Callers that run in between tolerate none.
    Character::SetCurrentHole(nullptr);
    EXPECT_EQ(Platform::FirstObstacle(), nullptr);
}

TEST(RaceContext, DefaultsAndScenePositions)
{
    RaceWorld rw;
    Gameplay& gp = *rw.gp;
    EXPECT_EQ(gp.PowerUps(), Gameplay::PowerUpsType::None);
    EXPECT_EQ(gp.petPlayerName, "Ostrich");
    EXPECT_EQ(gp.riderPlayerName, "Cowboy");
    EXPECT_EQ(gp.MinJetpackAngle(), 30.f);
    EXPECT_EQ(gp.MaxJetpackAngle(), 60.f);
    EXPECT_TRUE(gp.FailList().empty());
    EXPECT_EQ(gp.LevelData(), nullptr);
    EXPECT_EQ(gp.FinishX(), 1000.f);
    rw.rig->transform().SetPosition({321, 7.5f, -4});
    EXPECT_EQ(gp.CameraX(), 321.f);
    // The played duration reads the controller's factors.
    Character& c = rw.Runner(true, 0);
    gp.highJumpFactor = 0.5f;
    EXPECT_FLOAT_EQ(c.CustomJumpTime(70, 2.f), 1.f);
    gp.lowJumpFactor = 2.f;
    EXPECT_FLOAT_EQ(c.CustomJumpTime(40, 2.f), 4.f);
}

TEST(RaceContext, ZoomOutThenInWithinHalfASecond)
{
    RaceWorld rw;
    rw.camera->fieldOfView = 80;
    rw.gp->ZoomOut();
    rw.Step(31);
    EXPECT_NEAR(rw.camera->fieldOfView, 95.f, 1e-3f);
    rw.gp->ZoomIn();
    rw.Step(15);
    EXPECT_GT(rw.camera->fieldOfView, 80.5f);
    rw.Step(16);
    EXPECT_NEAR(rw.camera->fieldOfView, 80.f, 1e-3f);
}

TEST(RaceContext, WindEmitsAtTheGivenRate)
{
    RaceWorld rw;
    auto& fx = rw.w.CreateObject("Wind").AddComponent<engine::ParticleSystem>();
    rw.gp->windFx = &fx;
    rw.gp->SetWind(25);
    EXPECT_EQ(fx.emission.rateOverTime.min, 25.f);
    EXPECT_EQ(fx.emission.rateOverTime.max, 25.f);
    rw.Step(60);
    EXPECT_GT(fx.ParticleCount(), 15);
    rw.gp->SetWind(0);
    EXPECT_EQ(fx.emission.rateOverTime.max, 0.f);
    rw.gp->windFx.Reset();
    rw.gp->SetWind(5); // no effect object: nothing happens
}

namespace
{
struct GrantFixture : ::testing::Test
{
    RaceWorld rw;
    std::vector<engine::SceneObject*> messages;
    engine::Animator* anim = nullptr;
    void SetUp() override
    {
        for (int k = 0; k < 5; ++k) {
            messages.push_back(&rw.w.CreateObject("Message" + std::to_string(k)));
            rw.gp->powerUpsMessageList.emplace_back(messages.back());
        }
        auto controller = std::make_shared<engine::AnimatorController>();
        controller->name = "Messages";
        controller->AddState("Hidden");
        controller->AddState("PowerAnimation");
        auto& animObj = rw.w.CreateObject("MessageAnim");
        anim = &animObj.AddComponent<engine::Animator>();
        anim->SetController(controller);
        rw.gp->powerUpsAnimation = anim;
    }
    int Shown() const
    {
        int shown = -1;
        for (std::size_t k = 0; k < messages.size(); ++k)
            if (messages[k]->ActiveSelf()) {
                EXPECT_EQ(shown, -1) << "only one message at a time";
                shown = static_cast<int>(k);
            }
        return shown;
    }
};
} // namespace

TEST_F(GrantFixture, EachGrantRecordsThePowerUpAndShowsItsMessage)
{
    Character& player = rw.Runner(false, 0);
    rw.gp->NitroBoost();
    EXPECT_EQ(rw.gp->PowerUps(), Gameplay::PowerUpsType::NitroBoost);
    EXPECT_EQ(player.baseSpeed, 47.f) << "the player's runner is boosted";
    EXPECT_EQ(Shown(), 1);
    EXPECT_EQ(anim->CurrentStateName(), "PowerAnimation");
    // A high jump taken during the nitro replaces it.
    rw.gp->HighJump();
    EXPECT_EQ(rw.gp->PowerUps(), Gameplay::PowerUpsType::HighJump);
    EXPECT_EQ(Shown(), 3);
    rw.gp->Freeze();
    EXPECT_EQ(rw.gp->PowerUps(), Gameplay::PowerUpsType::Freeze);
    EXPECT_EQ(Shown(), 2);
    rw.gp->Boulder();
    EXPECT_EQ(rw.gp->PowerUps(), Gameplay::PowerUpsType::Boulder);
    EXPECT_EQ(Shown(), 4);
}

TEST_F(GrantFixture, AShortMessageListShowsNothingButStillPlaysTheAnimation)
{
    rw.gp->powerUpsMessageList.resize(2);
    messages.resize(2);
    anim->Play("Hidden");
    rw.gp->HighJump();
    EXPECT_EQ(Shown(), -1);
    EXPECT_EQ(anim->CurrentStateName(), "PowerAnimation");
}

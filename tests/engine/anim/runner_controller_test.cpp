// The sample runner controller under assets/Animators: it loads cleanly, knows every trigger the
// runner fires, and plays the runner's life: idle, run, jump, fall and get up.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/core/app_paths.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "support/frame.h"

using namespace engine;

namespace
{
using testsupport::kFrame;

struct RunnerFixture : ::testing::Test
{
    World w;
    SceneObject& pet = w.CreateObject("Ostrich");
    SceneObject* body = nullptr;
    SceneObject* leg = nullptr;
    Animator* anim = nullptr;

    void SetUp() override
    {
        AppPaths::SetAssetsRoot(LR_SOURCE_ASSETS);
        AnimatorController::ClearCache();
        auto& model = w.CreateObject("Model", &pet.transform());
        body = &w.CreateObject("Body", &model.transform());
        for (const char* n : {"Head", "Tail", "LegFrontLeft", "LegFrontRight", "LegBackLeft", "LegBackRight"})
            w.CreateObject(n, &body->transform());
        leg = &body->transform().Find("LegFrontLeft")->Object();
        w.BeginBatch();
        anim = &pet.AddComponent<Animator>();
        anim->controller = "Animators/Runner";
        w.EndBatch();
    }
    void Run(float seconds)
    {
        const int frames = static_cast<int>(seconds / kFrame + 0.5f);
        for (int i = 0; i < frames; ++i) w.Step(kFrame);
    }
};
} // namespace

TEST_F(RunnerFixture, LoadsWithoutFaultsAndKnowsTheRunnersVocabulary)
{
    LogCapture log;
    AnimatorController::ClearCache();
    auto c = AnimatorController::Load("Animators/Runner");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    for (const char* t : {"run", "idle_a", "idle_b", "idle_c", "clicked", "munch", "low_jump", "mid_jump", "high_jump",
                          "super_high_jump_1", "super_high_jump_2", "jump", "roll", "spin", "walk_fall_1",
                          "walk_fall_2", "low_jump_fall", "mid_jump_fall", "high_jump_fall"}) {
        SCOPED_TRACE(t);
        const int p = c->FindParameter(t);
        ASSERT_GE(p, 0);
        EXPECT_EQ(c->Parameters()[static_cast<std::size_t>(p)].type, AnimatorParameterType::Trigger);
    }
    const int autoRun = c->FindParameter("auto_run");
    ASSERT_GE(autoRun, 0);
    EXPECT_EQ(c->Parameters()[static_cast<std::size_t>(autoRun)].type, AnimatorParameterType::Bool);
    for (const AnimatorState& s : c->States()) EXPECT_GE(s.clip, 0) << s.name;
}

TEST_F(RunnerFixture, EveryTriggerReachesItsOwnState)
{
    std::set<std::string> reached;
    for (const char* t :
         {"idle_a", "low_jump", "super_high_jump_2", "jump", "roll", "spin", "walk_fall_1", "high_jump_fall"}) {
        anim->SetTrigger(t);
        w.Step(kFrame);
        reached.insert(std::string(anim->IsInTransition() ? anim->NextStateName() : anim->CurrentStateName()));
        Run(0.3f);
    }
    EXPECT_EQ(reached.size(), 8u);
}

TEST_F(RunnerFixture, RunSwingsTheLegsAndAFallGetsUpOnlyWithAutoRun)
{
    EXPECT_EQ(anim->CurrentStateName(), "Idle");
    anim->SetBool("auto_run", true);
    anim->SetTrigger("run");
    Run(0.2f);
    EXPECT_EQ(anim->CurrentStateName(), "Run");
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 30; ++i) {
        w.Step(kFrame);
        float z = leg->transform().LocalEulerAngles().z;
        if (z > 180) z -= 360;
        lo = std::min(lo, z);
        hi = std::max(hi, z);
    }
    EXPECT_GT(hi - lo, 60.f) << "the leg swings back and forth";

    anim->SetTrigger("walk_fall_1");
    Run(1.f);
    EXPECT_EQ(anim->CurrentStateName(), "WalkFall1");
    Run(1.2f);
    EXPECT_EQ(anim->CurrentStateName(), "Run") << "gets up after the fall's 2 s";

    anim->SetBool("auto_run", false); // off the podium: stays down
    anim->SetTrigger("low_jump_fall");
    Run(3.f);
    EXPECT_EQ(anim->CurrentStateName(), "LowJumpFall");
}

TEST_F(RunnerFixture, StaleRunTriggerDoesNotCutTheNextJumpShort)
{
    anim->SetTrigger("run");
    Run(0.2f);
    anim->SetTrigger("run"); // already running (a respawn, say)
    Run(0.1f);
    anim->SetTrigger("low_jump");
    Run(0.2f);
    EXPECT_EQ(anim->CurrentStateName(), "LowJump");
}

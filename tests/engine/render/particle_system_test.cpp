#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/render/particle_system.h"
#include "support/frame.h"

using namespace engine;

namespace
{
using testsupport::kFrame;

struct ParticleFixture : ::testing::Test
{
    World w;
    SceneObject& obj = w.CreateObject("fx");
    ParticleSystem& ps = AddSystem();

    ParticleSystem& AddSystem()
    {
        w.BeginBatch(); // set up before it wakes, as a prefab would
        auto& p = obj.AddComponent<ParticleSystem>();
        p.main.startLifetime = 10;
        p.main.duration = 5;
        p.emission.rateOverTime = 0;
        return p;
    }
    void SetUp() override { w.EndBatch(); }
    void Run(float seconds)
    {
        const int frames = static_cast<int>(seconds / kFrame + 0.5f);
        for (int i = 0; i < frames; ++i) w.Step(kFrame);
    }
};
} // namespace

TEST_F(ParticleFixture, RateOverTimeEmitsThatManyPerSecond)
{
    ps.emission.rateOverTime = 25;
    EXPECT_TRUE(ps.IsPlaying()) << "plays on awake";
    Run(1.f);
    EXPECT_NEAR(ps.ParticleCount(), 25, 1);
    Run(1.f);
    EXPECT_NEAR(ps.ParticleCount(), 50, 1);
    ps.emission.rateOverTime = 0; // the race's wind turned off
    Run(1.f);
    EXPECT_NEAR(ps.ParticleCount(), 50, 1);
}

TEST_F(ParticleFixture, BurstsFireOncePerCycleAndRepeat)
{
    ps.emission.bursts = {{0.f, 30, 1, 0.1f}, {1.f, 5, 3, 0.5f}};
    Run(kFrame);
    EXPECT_EQ(ps.ParticleCount(), 30);
    Run(1.1f);
    EXPECT_EQ(ps.ParticleCount(), 35);
    Run(1.0f); // repeats at 1.5 and 2.0
    EXPECT_EQ(ps.ParticleCount(), 45);
    Run(1.0f);
    EXPECT_EQ(ps.ParticleCount(), 45) << "a burst fires its cycles once per loop";
    Run(2.0f); // the loop restarts at 5 s: the first burst fires again
    EXPECT_EQ(ps.ParticleCount(), 75);
}

TEST_F(ParticleFixture, ParticlesDieAfterTheirLifetime)
{
    ps.main.startLifetime = 0.5f;
    ps.Emit(12);
    EXPECT_EQ(ps.ParticleCount(), 12);
    Run(0.4f);
    EXPECT_EQ(ps.ParticleCount(), 12);
    Run(0.2f);
    EXPECT_EQ(ps.ParticleCount(), 0);
}

TEST_F(ParticleFixture, NonLoopingEffectEndsAfterItsDurationAndLastParticle)
{
    ps.Stop(ParticleStopBehavior::StopEmittingAndClear);
    ps.main.looping = false;
    ps.main.duration = 1;
    ps.main.startLifetime = 0.5f;
    ps.emission.rateOverTime = 10;
    ps.Play();
    Run(1.1f);
    EXPECT_FALSE(ps.IsEmitting());
    EXPECT_TRUE(ps.IsPlaying()) << "still playing while particles live";
    const int left = ps.ParticleCount();
    EXPECT_GT(left, 0);
    Run(0.5f);
    EXPECT_EQ(ps.ParticleCount(), 0);
    EXPECT_FALSE(ps.IsPlaying());
    EXPECT_FALSE(ps.IsAlive());
}

TEST_F(ParticleFixture, StopKeepsLiveParticlesUnlessCleared)
{
    ps.emission.rateOverTime = 60;
    Run(0.5f);
    const int before = ps.ParticleCount();
    ps.Stop();
    EXPECT_FALSE(ps.IsPlaying());
    EXPECT_TRUE(ps.IsAlive());
    Run(0.5f);
    EXPECT_EQ(ps.ParticleCount(), before) << "no new particles after Stop";
    ps.Stop(ParticleStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(ps.ParticleCount(), 0);
}

TEST_F(ParticleFixture, CapacityCapsEmissionAndSteadyFramesDoNotReallocate)
{
    ps.main.maxParticles = 40;
    ps.Stop(ParticleStopBehavior::StopEmittingAndClear);
    ps.emission.rateOverTime = 200;
    ps.main.startLifetime = 0.3f;
    ps.Play();
    Run(0.1f);
    const Particle* storage = ps.Particles().data();
    Run(2.f);
    EXPECT_LE(ps.ParticleCount(), 40);
    EXPECT_GT(ps.ParticleCount(), 30);
    EXPECT_EQ(ps.Particles().data(), storage);
}

TEST_F(ParticleFixture, DeactivatingClearsAndReactivatingPlaysAgain)
{
    ps.emission.rateOverTime = 30;
    Run(0.5f);
    obj.SetActive(false);
    EXPECT_EQ(ps.ParticleCount(), 0);
    EXPECT_FALSE(ps.IsPlaying());
    Run(0.5f);
    obj.SetActive(true);
    EXPECT_TRUE(ps.IsPlaying());
    Run(0.5f);
    EXPECT_NEAR(ps.ParticleCount(), 15, 1);
}

TEST_F(ParticleFixture, GravityAndWorldSpaceMotion)
{
    ps.main.simulationSpace = ParticleSimulationSpace::World;
    ps.shape.enabled = false; // emit from the object's origin
    ps.main.startSpeed = 0;
    ps.main.gravityModifier = 1;
    obj.transform().SetPosition({100, 10, 0});
    ps.Emit(1);
    obj.transform().SetPosition({0, 0, 0}); // world particles stay behind
    Run(1.f);
    ASSERT_EQ(ps.ParticleCount(), 1);
    const Vector3 p = ps.Particles()[0].position;
    EXPECT_NEAR(p.x, 100.f, 1e-3f);
    EXPECT_NEAR(p.y, 10.f - 0.5f * 9.81f, 0.2f);
}

TEST_F(ParticleFixture, PausedEffectFreezes)
{
    ps.emission.rateOverTime = 30;
    Run(0.5f);
    ps.Pause();
    const int n = ps.ParticleCount();
    const float t = ps.Time();
    Run(0.5f);
    EXPECT_EQ(ps.ParticleCount(), n);
    EXPECT_EQ(ps.Time(), t);
    ps.Play();
    Run(0.5f);
    EXPECT_GT(ps.ParticleCount(), n);
}

// Cost of one 50 Hz physics step in a race-sized scene: 60 bodies (8 runners running on the
// floors, 48 obstacle pieces, most of them asleep, 4 moving obstacles) and 40 trigger volumes
// (obstacle hit volumes, holes, power-up boxes, bursters). Target: <= 60 us per step (Release).
// BM_BareBulletRunners is the floor under all of it: Bullet alone, with nothing of ours.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>
#include <memory>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics_settings.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"

namespace
{
using namespace engine;

/// Takes the contact callbacks the way game components do, doing nothing with them.
struct Listener : Component
{
    int hits = 0;
    void OnTriggerEnter(Collider&) override { ++hits; }
    void OnTriggerExit(Collider&) override { ++hits; }
    void OnCollisionEnter(const Collision&) override { ++hits; }
};

struct RaceScene
{
    World w;
    PhysicsSystem& physics = w.System<PhysicsSystem>();
    std::vector<Rigidbody*> runners;
    std::vector<Rigidbody*> movers;
    int bodies = 0, triggers = 0;

    RaceScene()
    {
        physics.ApplySettings(PhysicsSettings::Load(std::string(LR_SOURCE_ASSETS) + "/physics.json"));
        physics.SetGravity({0, -20, 0});
        for (int i = 0; i < 4; ++i) { // floors, 100 long, top at y = 0
            SceneObject& f = w.CreateObject("floor");
            f.transform().SetPosition({30.f + 100.f * i, -0.5f, 0});
            f.AddComponent<BoxCollider>().SetSize({100, 1, 20});
            f.AddComponent<Listener>();
        }
        for (int i = 0; i < 8; ++i) { // runners: origin 2.4 above the road
            SceneObject& r = w.CreateObject("runner");
            r.SetLayer(i == 0 ? 9 : 19);
            r.transform().SetPosition({-10.f - 3.f * i, 2.4f, 6.f * static_cast<float>(i % 3 - 1)});
            auto& rb = r.AddComponent<Rigidbody>();
            rb.SetFreezeRotation(true);
            auto& cap = r.AddComponent<CapsuleCollider>();
            cap.SetDirection(0);
            cap.SetRadius(1.2f);
            cap.SetHeight(4.f);
            cap.SetCenter({0, -1.2f, 0});
            r.AddComponent<Listener>();
            runners.push_back(&rb);
        }
        for (int o = 0; o < 6; ++o) { // obstacles every 60 along the track
            const float x = 40.f + 60.f * o;
            for (int lane = 0; lane < 3; ++lane) { // hit volumes, one per lane
                SceneObject& t = w.CreateObject("hit");
                t.SetLayer(11);
                t.transform().SetPosition({x, 2, 6.f * (lane - 1)});
                auto& c = t.AddComponent<BoxCollider>();
                c.SetSize({1, 4, 5});
                c.SetIsTrigger(true);
                t.AddComponent<Listener>();
                ++triggers;
            }
            for (int p = 0; p < 8; ++p) { // breakable pieces resting on the road, asleep
                SceneObject& piece = w.CreateObject("piece");
                piece.SetLayer(12);
                piece.transform().SetPosition({x + 1.5f, 0.5f + 1.01f * (p / 4), -4.5f + 3.f * (p % 4)});
                piece.AddComponent<BoxCollider>().SetSize({1, 1, 2});
                auto& rb = piece.AddComponent<Rigidbody>();
                rb.SetStartAsleep(o != 0); // the first obstacle has burst: its pieces tumble
                ++bodies;
            }
            SceneObject& hole = w.CreateObject("hole");
            hole.SetLayer(18);
            hole.transform().SetPosition({x + 30.f, -1.f, 0});
            auto& hc = hole.AddComponent<BoxCollider>();
            hc.SetSize({14, 2, 20});
            hc.SetIsTrigger(true);
            hole.AddComponent<Listener>();
            SceneObject& box = w.CreateObject("powerup");
            box.SetLayer(8);
            box.transform().SetPosition({x - 10.f, 2, 0});
            auto& bc = box.AddComponent<BoxCollider>();
            bc.SetSize({1.5f, 1.5f, 1.5f});
            bc.SetIsTrigger(true);
            box.AddComponent<Listener>();
            triggers += 2;
        }
        for (int e = 0; e < 6; ++e) { // bursters, one per obstacle, switched on
            SceneObject& ex = w.CreateObject("exploder");
            ex.SetLayer(14);
            ex.transform().SetPosition({40.f + 60.f * e, 1, 0});
            auto& c = ex.AddComponent<BoxCollider>();
            c.SetSize({4, 2, 20});
            c.SetIsTrigger(true);
            ++triggers;
        }
        for (int m = 0; m < 4; ++m) { // moving obstacles: kinematic bodies with a hit volume
            SceneObject& mo = w.CreateObject("mover");
            mo.SetLayer(11);
            mo.transform().SetPosition({70.f + 60.f * m, 4, 0});
            auto& rb = mo.AddComponent<Rigidbody>();
            rb.SetIsKinematic(true);
            auto& c = mo.AddComponent<BoxCollider>();
            c.SetSize({1, 4, 4});
            c.SetIsTrigger(true);
            movers.push_back(&rb);
            ++triggers;
        }
        bodies += static_cast<int>(runners.size() + movers.size());
        for (int i = 0; i < 50; ++i) Frame(); // settle: bodies find their floors
    }

    int step = 0;
    /// What the race does around a step: runners' velocities, movers' tweens, respawn far ahead.
    void Drive()
    {
        ++step;
        for (Rigidbody* r : runners) {
            Transform& t = r->transform();
            if (t.Position().x > 320.f) t.SetPosition({t.Position().x - 300.f, 2.4f, t.Position().z});
            r->SetVelocity({20, r->Velocity().y, 0});
        }
        for (std::size_t m = 0; m < movers.size(); ++m) {
            Transform& t = movers[m]->transform();
            const Vector3 p = t.Position();
            t.SetPosition({p.x, p.y, 6.f * std::sin(0.05f * static_cast<float>(step + 10 * m))});
        }
    }
    void Frame()
    {
        Drive();
        w.Step(0.02f);
    }
};

void BM_PhysicsStep(benchmark::State& state)
{
    RaceScene scene;
    for (auto _ : state) {
        scene.Drive();
        scene.physics.FixedStep(0.02f);
    }
    state.counters["bodies"] = scene.bodies;
    state.counters["triggers"] = scene.triggers;
    state.counters["touching"] = static_cast<double>(scene.physics.TouchingPairCount());
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);

/// The same scene through the frame loop: one fixed step per 0.02 s frame.
void BM_RaceFramePhysics(benchmark::State& state)
{
    RaceScene scene;
    for (auto _ : state) scene.Frame();
}
BENCHMARK(BM_RaceFramePhysics)->Unit(benchmark::kMicrosecond);

void BM_Raycast(benchmark::State& state)
{
    RaceScene scene;
    RaycastHit hit;
    float x = 0;
    for (auto _ : state) {
        x = x > 300.f ? 0.f : x + 1.f;
        benchmark::DoNotOptimize(scene.physics.Raycast({x, 10, 0}, {0, -1, 0}, hit, 20.f));
    }
}
BENCHMARK(BM_Raycast)->Unit(benchmark::kMicrosecond);
} // namespace

/// Bullet on its own, as the runners use it: seven boxes of a runner's size running at 20 units/s
/// on one static floor box, their velocity set before each 50 Hz step. No colliders, triggers or
/// contact bookkeeping of ours: the least a race's runners can cost per step with this library.
/// A 60 Hz frame holds 5/6 of a step on average.
void BM_BareBulletRunners(benchmark::State& state)
{
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity(btVector3(0, -20, 0));

    btBoxShape floorShape(btVector3(500, 0.5f, 10));
    btRigidBody::btRigidBodyConstructionInfo floorInfo(0, nullptr, &floorShape);
    floorInfo.m_startWorldTransform.setOrigin(btVector3(0, -0.5f, 0));
    btRigidBody floor(floorInfo);
    world.addRigidBody(&floor);

    btBoxShape runnerShape(btVector3(1.2f, 1.2f, 0.6f));
    btVector3 inertia;
    runnerShape.calculateLocalInertia(1, inertia);
    std::vector<std::unique_ptr<btRigidBody>> runners;
    for (int i = 0; i < 7; ++i) {
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &runnerShape, inertia);
        info.m_startWorldTransform.setOrigin(btVector3(-400.f + 3.f * i, 1.2f, 6.f * (i % 3 - 1)));
        auto& r = runners.emplace_back(std::make_unique<btRigidBody>(info));
        r->setAngularFactor(btVector3(0, 0, 0)); // runners do not tip over while running
        r->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(r.get());
    }
    const auto drive = [&] {
        for (auto& r : runners) {
            if (r->getWorldTransform().getOrigin().x() > 400.f) {
                btTransform t = r->getWorldTransform();
                t.getOrigin().setX(-400.f);
                r->setWorldTransform(t);
            }
            r->setLinearVelocity(btVector3(20, r->getLinearVelocity().y(), 0));
        }
        world.stepSimulation(0.02f, 0, 0.02f);
    };
    for (int i = 0; i < 50; ++i) drive(); // settle on the floor
    for (auto _ : state) drive();
    for (auto& r : runners) world.removeRigidBody(r.get());
    world.removeRigidBody(&floor);
}
BENCHMARK(BM_BareBulletRunners)->Unit(benchmark::kMicrosecond);

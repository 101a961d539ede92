#pragma once
// A small world with physics and helpers to build boxes, bodies and triggers for the tests.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/assets/component_registry.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_registration.h"
#include "engine/physics/physics_settings.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace physics_test
{
using namespace engine;

/// Writes every contact callback of its object to a shared log ("obj+other", "obj-other", "obj*other").
struct Recorder : Component
{
    std::vector<std::string>* log = nullptr;
    int enters = 0, exits = 0, collisions = 0;
    Collision lastCollision;
    std::function<void(Collider&)> onEnter, onExit;

    void OnTriggerEnter(Collider& other) override
    {
        ++enters;
        if (log) log->push_back(gameObject().Name() + "+" + other.gameObject().Name());
        if (onEnter) onEnter(other); // last: it may destroy this
    }
    void OnTriggerExit(Collider& other) override
    {
        ++exits;
        if (log) log->push_back(gameObject().Name() + "-" + other.gameObject().Name());
        if (onExit) onExit(other);
    }
    void OnCollisionEnter(const Collision& c) override
    {
        ++collisions;
        lastCollision = c;
        if (log) log->push_back(gameObject().Name() + "*" + c.gameObject->Name());
    }
};

class PhysicsTest : public ::testing::Test
{
protected:
    World w;
    PhysicsSystem& physics = w.System<PhysicsSystem>();
    std::vector<std::string> log;

    PhysicsTest()
    {
        physics.ApplySettings(PhysicsSettings{});                 // defaults, whatever the working folder holds
        RegisterPhysicsComponents(ComponentRegistry::Instance()); // the colliders' type names
    }

    /// One frame of exactly one 50 Hz physics step.
    void Steps(int n = 1)
    {
        for (int i = 0; i < n; ++i) w.Step(0.02f);
    }

    SceneObject& Box(const std::string& name, const Vector3& pos, const Vector3& size, int layer = 0,
                     bool trigger = false)
    {
        SceneObject& o = w.CreateObject(name);
        o.SetLayer(layer);
        o.transform().SetPosition(pos);
        auto& c = o.AddComponent<BoxCollider>();
        c.SetSize(size);
        c.SetIsTrigger(trigger);
        return o;
    }
    SceneObject& Trigger(const std::string& name, const Vector3& pos, const Vector3& size, int layer = 0)
    {
        return Box(name, pos, size, layer, true);
    }
    /// A unit box with a dynamic body; gravity off unless asked.
    Rigidbody& BodyBox(const std::string& name, const Vector3& pos, bool gravity = false, int layer = 0,
                       const Vector3& size = Vector3(1.f))
    {
        SceneObject& o = Box(name, pos, size, layer);
        auto& rb = o.AddComponent<Rigidbody>();
        rb.SetUseGravity(gravity);
        return rb;
    }
    Recorder& Record(SceneObject& o)
    {
        auto& r = o.AddComponent<Recorder>();
        r.log = &log;
        return r;
    }
};

inline void ExpectNear(const Vector3& a, const Vector3& b, float eps)
{
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
} // namespace physics_test

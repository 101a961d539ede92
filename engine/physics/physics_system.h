#pragma once
// The physics of a world, backed by Bullet. World::System<PhysicsSystem>() makes it (the
// first enabled collider or body does so too). Once per 50 Hz fixed step, right after the
// components' FixedUpdate, it
//   1. takes what code changed: kinematic bodies and static colliders follow their transforms,
//      a dynamic body whose transform was set keeps its velocity at the new pose, and layers,
//      settings, shapes and enabled states apply;
//   2. steps the simulation and writes dynamic bodies' poses back to their transforms;
//   3. reports contacts: OnTriggerEnter/Exit and OnCollisionEnter to every active component
//      of both objects (and of the body's object when the collider sits on a child).
// A pair only meets when its layers meet (physics.json) and one side has a body; two solid
// colliders only touch when one is dynamic. Callbacks may destroy or deactivate anything.
//
//   auto& physics = world.System<engine::PhysicsSystem>();
//   physics.SetGravity({0, -20, 0});
//   engine::RaycastHit hit;
//   if (physics.Raycast(origin, {0, -1, 0}, hit, 10.f, 1u << 0)) ground = hit.point.y;
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world_system.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_layers.h"

namespace engine
{
class World;
class Collider;
class Rigidbody;
struct PhysicsSettings;

class PhysicsSystem final : public WorldSystem
{
public:
    explicit PhysicsSystem(World& world);
    ~PhysicsSystem() override;

    // Settings. The constructor reads AppPaths::Asset("physics.json").
    Vector3 Gravity() const;
    void SetGravity(const Vector3& g);
    const PhysicsLayers& Layers() const;
    void IgnoreLayerCollision(int a, int b, bool ignore = true);
    bool GetIgnoreLayerCollision(int a, int b) const;
    void ApplySettings(const PhysicsSettings& settings);
    void LoadSettings(const std::string& path);

    // Queries; they see what code moved since the last step.
    /// Nearest hit along the ray within maxDistance on the given layers.
    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                 float maxDistance = std::numeric_limits<float>::infinity(), uint32_t layerMask = kAllLayers,
                 QueryTriggers triggers = QueryTriggers::Collide);
    /// Colliders overlapping the sphere, each once.
    std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, uint32_t layerMask = kAllLayers,
                                         QueryTriggers triggers = QueryTriggers::Collide);
    /// Colliders overlapping the box (half extents, world rotation), each once.
    std::vector<Collider*> OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                      const Quaternion& rotation = Quaternion(1, 0, 0, 0),
                                      uint32_t layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::Collide);
    /// Applies pending changes and transform moves now (queries and steps do it themselves).
    void SyncTransforms();

    // Inspection.
    std::size_t BodyCount() const;
    std::size_t ColliderCount() const;
    /// Pairs touching after the last step (triggers and solid contacts).
    std::size_t TouchingPairCount() const;

    // World hooks.
    void FixedStep(float dt) override;
    void ComponentDestroyed(Component& c) override;

private:
    struct Impl;
    friend class Collider;
    friend class Rigidbody;
    void Register(Collider& c);
    void Unregister(Collider& c);
    void Register(Rigidbody& b);
    void Unregister(Rigidbody& b);
    void BeginShutdown();

    std::unique_ptr<Impl> impl_;
};
} // namespace engine

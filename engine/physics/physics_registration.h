#pragma once
// Registers the physics components for content files. A falling crate in a prefab:
//   {"name": "Crate", "layer": 12, "components": [
//      {"type": "Rigidbody", "mass": 2, "drag": 0.1, "constraints": ["FreezeRotation"], "startAsleep": true},
//      {"type": "BoxCollider", "size": [1, 1, 2], "center": [0, 0.5, 0], "friction": 0.6}]}
//
// Fields:
//   Rigidbody        mass, drag, angularDrag, useGravity, isKinematic, startAsleep,
//                    constraints (a flag name, a list of names, or the number; names: None,
//                    FreezePositionX/Y/Z, FreezeRotationX/Y/Z, FreezePosition, FreezeRotation, FreezeAll)
//   Collider (base)  isTrigger, center, friction, bounciness
//   BoxCollider      size
//   SphereCollider   radius
//   CapsuleCollider  radius, height, direction (0 x, 1 y, 2 z)
// Field writes (tuning tools) take effect at the next physics step.
namespace engine
{
class ComponentRegistry;

void RegisterPhysicsComponents(ComponentRegistry& registry);
} // namespace engine

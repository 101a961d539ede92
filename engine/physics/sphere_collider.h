#pragma once
// A sphere of `radius` around `center`; under a non-uniform scale it takes the largest axis.
#include "engine/physics/collider.h"

namespace engine
{
class SphereCollider final : public Collider
{
public:
    float Radius() const { return radius_; }
    void SetRadius(float r) { radius_ = r; }

    ColliderShape Shape() const override { return {ColliderShape::Kind::Sphere, 1, Vector3(radius_, 0.f, 0.f)}; }

private:
    friend void RegisterPhysicsComponents(ComponentRegistry& registry);
    float radius_ = 0.5f;
};
} // namespace engine

#pragma once
// A box of `size` (local units, full lengths) around `center`.
#include "engine/physics/collider.h"

namespace engine
{
class BoxCollider final : public Collider
{
public:
    const Vector3& Size() const { return size_; }
    void SetSize(const Vector3& s) { size_ = s; }

    ColliderShape Shape() const override { return {ColliderShape::Kind::Box, 1, size_}; }

private:
    friend void RegisterPhysicsComponents(ComponentRegistry& registry);
    Vector3 size_{1.f, 1.f, 1.f};
};
} // namespace engine

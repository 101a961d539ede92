#pragma once
// A capsule along a local axis (`direction` 0 x, 1 y, 2 z): `height` is end to end, caps
// included; a height below twice the radius gives a sphere. The axis scales the height, the
// larger of the two other axes the radius.
#include "engine/physics/collider.h"

namespace engine
{
class CapsuleCollider final : public Collider
{
public:
    float Radius() const { return radius_; }
    void SetRadius(float r) { radius_ = r; }
    float Height() const { return height_; }
    void SetHeight(float h) { height_ = h; }
    int Direction() const { return direction_; }
    void SetDirection(int axis) { direction_ = axis; }

    ColliderShape Shape() const override
    {
        return {ColliderShape::Kind::Capsule, direction_, Vector3(radius_, height_, 0.f)};
    }

private:
    friend void RegisterPhysicsComponents(ComponentRegistry& registry);
    float radius_ = 0.5f;
    float height_ = 2.f;
    int direction_ = 1;
};
} // namespace engine

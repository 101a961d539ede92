#pragma once
// One straight road segment of the track, spanning local x 0..length. A hole landing on it
// cuts a gap: the road becomes two pieces either side, and the hole moves into the gap.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

class Hole;

class Floor : public engine::Component
{
public:
    float Length() const { return length; }
    bool Diged() const { return diged_; }
    /// The hole in this floor's gap (none without a gap).
    Hole* DugHole() const;
    /// Back to one whole road piece, no gap.
    void ReSpawn();
    /// Cuts a gap of width size centred as near target (world) as the floor allows; returns the
    /// world point of the gap's centre at target's height and depth.
    engine::Vector3 Dig(const engine::Vector3& target, float size);

    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;

    float length = 100;
    engine::Ref<engine::SceneObject> leftRoad;  ///< road before the gap (the whole road without one)
    engine::Ref<engine::SceneObject> rightRoad; ///< road after the gap (off without one)

private:
    /// Sets a road piece to cover local x from a to b; an empty piece is switched off.
    void Cover(engine::SceneObject* piece, float a, float b, const engine::Vector2& yz);

    bool diged_ = false;
    engine::Ref<Hole> hole_;
    engine::Vector2 leftYZ_{1, 1}, rightYZ_{1, 1}; ///< template y and z scale of the pieces
};

#pragma once
// A member that moves back and forth between two positions once a runner comes near, and
// is knocked loose by the first runner that touches it. Sits below the template's root
// (the track places the root; the member keeps its lane).
#include "engine/tween/tween_handle.h"
#include "game/race/obstacle.h"

namespace engine
{
class BoxCollider;
class Rigidbody;
} // namespace engine

class MovingObstacle : public Obstacle
{
public:
    /// The jump of a successful bot is scheduled only while the member stands this high.
    static constexpr float RaisedY = 8;
    static constexpr float MoveSeconds = 0.8f;  ///< from one end of the path to the other (out-quad)
    static constexpr float PauseSeconds = 1.0f; ///< standing at each end
    static constexpr float LoopSeconds = 2 * (MoveSeconds + PauseSeconds);

    void Init(int index) override;
    void OnHit(Character& character) override;
    void NearHit(Character& character) override;
    void BotFeedback(Character& character) override;
    bool IsMoving() const { return sequence.IsActive(); }
    /// Seconds into the current loop of the path (from the first end, out and back); negative
    /// until a runner has come near.
    float LoopElapsed() const;
    /// Where on its path (local position) the member stands loopSeconds into a loop.
    engine::Vector3 LocalPositionAt(float loopSeconds) const;

    engine::Ref<engine::BoxCollider> boxCollider;
    engine::Ref<engine::Rigidbody> rb;
    engine::Vector3 startPosition{0}, endPosition{0}; ///< path ends in the parent's space
    engine::Vector3 start{0}, end{0};                 ///< this instance's first and second end

private:
    engine::SequenceHandle sequence;
    bool sequenceMade_ = false; ///< the first near hit has made the loop
};

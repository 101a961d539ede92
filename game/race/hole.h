#pragma once
// A pit in the track: the floor it lands on cuts a gap for it (and centres it there), and it
// tells runners when they enter or leave it.
#include "game/race/obstacle.h"

class Hole : public Obstacle
{
public:
    static constexpr int layer = 18;   ///< physics layer of a hole's volume
    static constexpr float radius = 7; ///< half the width of the gap it cuts

    bool Diged() const { return diged_; }
    void SetDiged(bool d) { diged_ = d; }

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    bool diged_ = false;
};

#pragma once
// Three member obstacles, one per lane; near hits and jump scheduling go to the member of the
// runner's lane, hits reach the members through their own volumes.
#include <vector>

#include "game/race/game_const.h"
#include "game/race/obstacle.h"

class GroupObstacle : public Obstacle
{
public:
    void Init(int index) override;
    void NearHit(Character& character) override;
    void BotFeedback(Character& character) override;
    /// The member of a lane, or null.
    Obstacle* Member(Lane lane) const;

    std::vector<engine::Ref<Obstacle>> obstacles; ///< by Lane value: Top, Mid, Bot
};

#include "game/race/group_obstacle.h"

#include "engine/core/log.h"
#include "game/race/character.h"

void GroupObstacle::Init(int index)
{
    Obstacle::Init(index);
    for (std::size_t i = 0; i < obstacles.size(); ++i) {
        Obstacle* member = obstacles[i].Get();
        if (!member) {
            engine::Log::Errorf("[GroupObstacle] '{}': member {} is missing; its lane stays open", gameObject().Name(),
                                i);
            continue;
        }
        member->Init(index);
    }
}

Obstacle* GroupObstacle::Member(Lane lane) const
{
    const auto i = static_cast<std::size_t>(lane);
    return i < obstacles.size() ? obstacles[i].Get() : nullptr;
}

void GroupObstacle::NearHit(Character& character)
{
    if (Obstacle* m = Member(character.lane)) m->NearHit(character);
}

void GroupObstacle::BotFeedback(Character& character)
{
    if (Obstacle* m = Member(character.lane)) m->BotFeedback(character);
}

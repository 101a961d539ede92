#include "game/race/static_obstacle.h"

#include "game/presentation/feedback.h"
#include "game/race/character.h"
#include "game/race/exploder.h"

void StaticObstacle::Init(int index)
{
    Obstacle::Init(index);
    Sleep();
}

void StaticObstacle::OnHit(Character& character)
{
    character.Fall(this);
    Exploder* burst = nullptr;
    switch (character.lane) {
    case Lane::Top: burst = exploderTop.Get(); break;
    case Lane::Mid: burst = exploderMid.Get(); break;
    case Lane::Bot: burst = exploderBot.Get(); break;
    }
    if (!burst) return;
    const bool fresh = !burst->Exploded();
    burst->Explode();
    if (fresh && character.PlayerFeels()) Feedback::Burst(character.transform().Position());
}

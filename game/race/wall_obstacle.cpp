#include "game/race/wall_obstacle.h"

#include "game/presentation/feedback.h"
#include "game/race/character.h"
#include "game/race/exploder.h"

void WallObstacle::Init(int index)
{
    Obstacle::Init(index);
    Sleep();
}

void WallObstacle::OnHit(Character& character)
{
    character.Fall(this);
    if (!visible) return;
    visible = false;
    if (Exploder* e = exploder.Get()) e->Explode();
    if (character.PlayerFeels()) Feedback::Burst(character.transform().Position());
}

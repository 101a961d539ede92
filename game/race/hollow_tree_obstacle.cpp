#include "game/race/hollow_tree_obstacle.h"

#include "engine/tween/tweens.h"
#include "game/race/character.h"

void HollowTreeObstacle::OnHit(Character& character)
{
    if (!visible) return;
    visible = false;
    character.Fall(this);
    engine::Tweens::Kill(&gameObject());
    engine::Tweens::Rotate(transform(), {0, 0, -80}, 1, engine::RotateMode::Fast);
    HideAfter(2);
}

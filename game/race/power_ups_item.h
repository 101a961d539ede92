#pragma once
// A power-up box riding on an obstacle. Only the player's runner takes it; the race
// controller then grants what it holds.
#include "engine/core/component.h"
#include "game/race/gameplay.h"

class PowerUpsItem : public engine::Component
{
public:
    /// Nitro or high jump, even odds; always nitro at profile level 2.
    void RandomType();
    void OnTriggerEnter(engine::Collider& other) override;

    Gameplay::PowerUpsType power = Gameplay::PowerUpsType::None;
};

#pragma once
// A power-up box riding on an obstacle. Only the player's runner takes it; the race
// controller then grants what it holds.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "game/race/gameplay.h"

class PowerUpsItem : public engine::Component
{
public:
    /// Nitro or high jump, even odds; always nitro at profile level 2. The box takes that look.
    void RandomType();
    /// Shows the look of what the box holds (the high jump's, or the nitro's for anything else).
    void ShowLook();
    void OnTriggerEnter(engine::Collider& other) override;

    Gameplay::PowerUpsType power = Gameplay::PowerUpsType::None;
    engine::Ref<engine::SceneObject> nitroLook;    ///< an orange-red crate with speed stripes
    engine::Ref<engine::SceneObject> highJumpLook; ///< a green crate with an arrow up
};

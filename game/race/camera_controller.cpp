#include "game/race/camera_controller.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "game/race/character.h"
#include "game/race/gameplay.h"

void CameraController::LateUpdate()
{
    const Gameplay* gp = Gameplay::Instance();
    const Character* player = gp ? gp->Player() : nullptr;
    if (!player) return;
    const engine::Vector3 target = player->transform().Position();
    const float k = std::clamp(heightDamping * engine::Time::DeltaTime(), 0.f, 1.f);
    currentHeight += (wantedHeight - currentHeight) * k;
    wantedHeight = gp->PowerUps() == Gameplay::PowerUpsType::HighJump ? target.y + height : restHeight;
    engine::Transform& t = transform();
    t.SetPosition({target.x, currentHeight, t.Position().z});
}

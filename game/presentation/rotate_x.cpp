#include "game/presentation/rotate_x.h"

#include "engine/core/time.h"
#include "engine/core/transform.h"

void RotateX::Update()
{
    angle += speed * engine::Time::SmoothDeltaTime();
    if (angle > 360) angle -= 360;
    transform().SetLocalEulerAngles({angle, 0, 0});
}

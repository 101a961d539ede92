#include "engine/anim/anim_registration.h"

#include "engine/anim/animator.h"
#include "engine/anim/clip_player.h"
#include "engine/assets/component_registry.h"

namespace engine
{
void RegisterAnimComponents(ComponentRegistry& reg)
{
    reg.Register<Animator>("Animator").Field("controller", &Animator::controller).Field("speed", &Animator::speed);
    reg.Register<ClipPlayer>("ClipPlayer")
        .Field("clips", &ClipPlayer::clips)
        .Field("playOnEnable", &ClipPlayer::playOnEnable)
        .Field("useUnscaledTime", &ClipPlayer::useUnscaledTime)
        .Field("speed", &ClipPlayer::speed);
}
} // namespace engine

#include "engine/anim/anim_registration.h"

#include "engine/anim/animator.h"
#include "engine/anim/clip_player.h"
#include "engine/assets/component_registry.h"

namespace engine
{
void RegisterAnimComponents(ComponentRegistry& reg)
{
    reg.Register<Animator>("Animator").LR_FIELD(Animator, controller).LR_FIELD(Animator, speed);
    reg.Register<ClipPlayer>("ClipPlayer")
        .LR_FIELD(ClipPlayer, clips)
        .LR_FIELD(ClipPlayer, playOnEnable)
        .LR_FIELD(ClipPlayer, useUnscaledTime)
        .LR_FIELD(ClipPlayer, speed);
}
} // namespace engine

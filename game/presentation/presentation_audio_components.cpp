#include "game/presentation/presentation_audio_components.h"

#include "engine/assets/component_registry.h"
#include "game/presentation/rotate.h"
#include "game/presentation/rotate_x.h"
#include "game/presentation/sound_manager.h"

void RegisterPresentationAudioComponents(engine::ComponentRegistry& registry)
{
    registry.Register<SoundManager>("SoundManager").LR_FIELD(SoundManager, list);
    registry.Register<Rotate>("Rotate").LR_FIELD(Rotate, speed);
    registry.Register<RotateX>("RotateX").LR_FIELD(RotateX, speed).LR_FIELD(RotateX, angle);
}

#include "game/presentation/presentation_audio_components.h"

#include "engine/assets/component_registry.h"
#include "game/presentation/rotate.h"
#include "game/presentation/rotate_x.h"
#include "game/presentation/sound_manager.h"

void RegisterPresentationAudioComponents(engine::ComponentRegistry& registry)
{
    registry.Register<SoundManager>("SoundManager").Field("list", &SoundManager::list);
    registry.Register<Rotate>("Rotate").Field("speed", &Rotate::speed);
    registry.Register<RotateX>("RotateX").Field("speed", &RotateX::speed).Field("angle", &RotateX::angle);
}

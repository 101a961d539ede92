#include "game/app/game_setup.h"

#include "engine/anim/anim_registration.h"
#include "engine/assets/component_registry.h"
#include "engine/assets/content_unit_loader.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_registration.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/physics/physics_registration.h"
#include "engine/render/render_registration.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_registration.h"
#include "game/content/asset_manager.h"
#include "game/content/level_list.h"
#include "game/data/data_registration.h"
#include "game/devtools/devtools_registration.h"
#include "game/presentation/feedback.h"
#include "game/presentation/presentation_audio_components.h"
#include "game/presentation/presentation_render_components.h"
#include "game/race/race_registration.h"
#include "game/services/service_registration.h"
#include "game/ui/reward_registration.h"
#include "game/ui/screen_registration.h"
#include "game/util/util_components.h"

void RegisterGameComponents()
{
    static bool done = false;
    if (done) return;
    done = true;
    auto& reg = engine::ComponentRegistry::Instance();
    // Engine types first: the game's fields name them.
    engine::RegisterPhysicsComponents(reg);
    engine::RegisterRenderComponents(reg);
    engine::RegisterAnimComponents(reg);
    engine::RegisterAudioComponents(reg);
    engine::RegisterUiComponents(reg);
    RegisterUtilComponents(reg);
    RegisterPresentationRenderComponents(reg);
    RegisterPresentationAudioComponents(reg);
    RegisterDataComponents(reg);
    RegisterServiceComponents(reg);
    RegisterRaceComponents(reg);
    RegisterScreenComponents(reg);
    RegisterRewardComponents(reg);
    RegisterDevtoolsComponents(reg);
    RegisterLevelFileTypes(reg);
}

void CheckSoundClips(engine::World&) { engine::AudioClip::CheckFolder(AssetManager::SoundFolder); }

void PrepareWorld(engine::World& world)
{
    RegisterGameComponents();
    engine::InstallContentUnitLoader(world);
    engine::InputSystem::Of(world);
    // Every button, toggle and drop-down of every screen answers a click with the same sound.
    engine::EventSystem::Of(world).onControlClicked.AddListener([] { Feedback::ControlClicked(); });
}

#include "engine/audio/audio_listener.h"

#include <algorithm>

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_system.h"
#include "engine/core/world.h"

namespace engine
{
void AudioListener::SetVolume(float v)
{
    volume_ = std::clamp(v, 0.f, 1.f);
    AudioDevice::Current().SetMasterVolume(volume_);
}

void AudioListener::SetPaused(bool paused)
{
    paused_ = paused;
    AudioDevice::Current().SetPaused(paused);
}

void AudioListener::OnEnable() { AudioSystem::Of(world()).Add(*this); }
void AudioListener::OnDisable() { AudioSystem::Of(world()).Remove(*this); }
} // namespace engine

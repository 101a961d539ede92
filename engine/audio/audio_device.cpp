#include "engine/audio/audio_device.h"

#include "engine/audio/null_audio_device.h"

namespace engine
{
namespace
{
std::shared_ptr<AudioDevice>& Slot()
{
    static std::shared_ptr<AudioDevice> device = std::make_shared<NullAudioDevice>();
    return device;
}
} // namespace

AudioDevice& AudioDevice::Current() { return *Slot(); }

void AudioDevice::SetCurrent(std::shared_ptr<AudioDevice> device)
{
    Slot() = device ? std::move(device) : std::make_shared<NullAudioDevice>();
}
} // namespace engine

#include "engine/audio/openal/audio_output.h"

#include <memory>

#include "engine/audio/null_audio_device.h"
#include "engine/audio/openal/openal_audio_device.h"
#include "engine/core/log.h"

namespace engine
{
namespace
{
bool fallbackReported = false;
}

bool StartAudioOutput(const char* deviceName)
{
    std::string error;
    if (auto device = OpenAlAudioDevice::Open(deviceName, error)) {
        Log::Infof("audio: sound output through OpenAL on '{}'", device->DeviceName());
        AudioDevice::SetCurrent(std::move(device));
        return true;
    }
    AudioDevice::SetCurrent(std::make_shared<NullAudioDevice>());
    if (!fallbackReported) {
        fallbackReported = true;
        Log::Warningf("audio: {}; playing on silently with the null audio device", error);
    }
    return false;
}

void StopAudioOutput() { AudioDevice::SetCurrent(nullptr); }
} // namespace engine

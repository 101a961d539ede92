#include "engine/app/sdl_device_backend.h"

#include <SDL2/SDL.h>

#include "engine/app/sdl_input.h"
#include "engine/core/log.h"

namespace engine
{
void SdlDeviceBackend::Vibrate(int milliseconds, int amplitude)
{
    Log::Infof("[Device] vibrate {} ms at {}", milliseconds, amplitude);
    input_.Rumble(static_cast<float>(amplitude) / 255.f, milliseconds);
}

void SdlDeviceBackend::VibrateDefault()
{
    Log::Info("[Device] vibrate (default)");
    input_.Rumble(0.6f, 300);
}

void SdlDeviceBackend::ShowToast(const std::string& text) { Log::Infof("[Device] toast: {}", text); }

bool SdlDeviceBackend::OpenURL(const std::string& url)
{
    if (SDL_OpenURL(url.c_str()) != 0) {
        Log::Warningf("[Device] cannot open {}: {}", url, SDL_GetError());
        return false;
    }
    Log::Infof("[Device] opened {}", url);
    return true;
}
} // namespace engine

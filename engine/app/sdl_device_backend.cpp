#include "engine/app/sdl_device_backend.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "engine/app/sdl_input.h"
#include "engine/core/log.h"

namespace engine
{
void SdlDeviceBackend::Vibrate(int milliseconds, int amplitude)
{
    // Formatted on the stack: a vibration in play allocates nothing.
    char line[64];
    const auto end = fmt::format_to_n(line, sizeof line, "[Device] vibrate {} ms at {}", milliseconds, amplitude);
    Log::Info(std::string_view(line, std::min(end.size, sizeof line)));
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

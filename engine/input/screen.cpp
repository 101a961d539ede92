#include "engine/input/screen.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"

namespace engine
{
void Screen::SetSize(int width, int height)
{
    World* w = World::Current();
    if (!w) {
        Log::Warningf("[Input] Screen::SetSize({}, {}) without a world is ignored", width, height);
        return;
    }
    InputSystem::Of(*w).SetScreenSize(width, height);
}
} // namespace engine

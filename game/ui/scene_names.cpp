#include "game/ui/scene_names.h"

namespace Ravo
{
const std::string& SceneNames::GetSceneName(SceneID scene)
{
    const int i = static_cast<int>(scene);
    if (i >= 1 && i < static_cast<int>(ScenesNameArray.size())) return ScenesNameArray[static_cast<std::size_t>(i)];
    return INVALID_SCENE;
}
} // namespace Ravo

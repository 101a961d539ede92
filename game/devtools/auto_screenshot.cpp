#include "game/devtools/auto_screenshot.h"

#include <spdlog/fmt/fmt.h>

#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/screen.h"
#include "engine/render/render_system.h"
#include "engine/render/texture_2d.h"
#include "engine/routine/routine_system.h"
#include "game/content/asset_manager.h"
#include "game/data/profile.h"
#include "game/devtools/developer_build.h"
#include "game/ui/scene_manager.h"

namespace
{
bool SaveScreen(engine::World& world, const std::string& path)
{
    std::error_code ec;
    const std::filesystem::path file(path);
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) {
        engine::Log::Errorf("[AutoScreenshot] folder {} cannot be made: {}", file.parent_path().string(), ec.message());
        return false;
    }
    engine::Texture2D shot(engine::Screen::Width(), engine::Screen::Height());
    if (!engine::RenderSystem::Of(world).CaptureScreen(shot)) {
        engine::Log::Errorf("[AutoScreenshot] {}: the screen cannot be read", path);
        return false;
    }
    if (!shot.SaveToPNG(path)) return false;
    engine::Log::Infof("[AutoScreenshot] saved {} ({}x{})", path, shot.Width(), shot.Height());
    return true;
}
} // namespace

std::string AutoScreenshot::PreviewName(int level) { return fmt::format("Preview/Level_{:03d}.png", level); }

void AutoScreenshot::Awake()
{
    if (!devtools::kDeveloperBuild) SetEnabled(false);
}

void AutoScreenshot::Start() { engine::StartRoutine(*this, Capture()); }

engine::Routine AutoScreenshot::Capture()
{
    for (int i = 0; i < std::max(framesToWait, 1); ++i) co_await engine::NextFrame();
    // At the end of the frame: the whole frame is drawn (the debug GUI, drawn later, is not in it).
    co_await engine::WaitForEndOfFrame();

    Profile* profile = Profile::Instance();
    const int level = profile ? profile->Level() : 0;
    const std::string name = PreviewName(level);
    const std::string path = folder.empty() ? name : (std::filesystem::path(folder) / name).string();
    const bool saved = SaveScreen(world(), path);

    bool reload = false;
    if (goNext) {
        const int limit = lastLevel > 0 ? lastLevel : static_cast<int>(AssetManager::LevelList().size());
        if (level >= limit || !profile) {
            goNext = false; // already at (or past) the last level: nothing further to capture
        } else {
            profile->SetLevel(level + 1);
            if (profile->Level() != level + 1) {
                engine::Log::Error(
                    "[AutoScreenshot] the profile holds no record, so the level cannot move on; stopping");
                goNext = false;
            } else {
                if (level + 1 >= limit) goNext = false;
                reload = true;
            }
        }
    }
    if (onCaptured) onCaptured(path, saved, !reload);
    if (reload)
        if (Ravo::SceneManager* sm = Ravo::SceneManager::Instance()) sm->ReloadScene(Ravo::SceneID::Gameplay);
}

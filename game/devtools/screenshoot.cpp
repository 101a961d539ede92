#include "game/devtools/screenshoot.h"

#include <spdlog/fmt/fmt.h>

#include <filesystem>

#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "game/data/local_date_time.h"
#include "game/data/profile.h"
#include "game/devtools/developer_build.h"

std::string Screenshoot::ScreenShotName()
{
    const int level = Profile::CurrentLevel();
    const LocalDateTime t = LocalDateTime::Now();
    return fmt::format("{}/screen_{}_{:04d}-{:02d}-{:02d}_{:02d}-{:02d}-{:02d}.png", kFolder, level, t.year, t.month,
                       t.day, t.hour, t.minute, t.second);
}

void Screenshoot::Awake()
{
    if (!devtools::kDeveloperBuild) {
        SetEnabled(false);
        return;
    }
    if (!cam) cam = gameObject().GetComponent<engine::Camera>();
    std::error_code ignored;
    std::filesystem::create_directories(kFolder, ignored);
}

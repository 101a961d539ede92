#include "game/devtools/fps.h"

#include <spdlog/fmt/fmt.h>

#include "engine/core/time.h"
#include "engine/ui/text.h"
#include "game/devtools/developer_build.h"

void FPS::Awake()
{
    if (!devtools::kDeveloperBuild) SetEnabled(false);
}

void FPS::Update()
{
    const double now = engine::Time::RealtimeSinceStartup();
    const float d = static_cast<float>(now - time);
    time = now;
    if (d > kLongestFrame) return;
    ++frames;
    seconds += d;
    if (seconds < 1) return;
    if (engine::Text* label = fpsText.Get()) label->text = fmt::format("{:.1f}", static_cast<float>(frames) / seconds);
    frames = 0;
    seconds = 0;
}

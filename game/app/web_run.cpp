// The windowed run in the web build: the page's canvas (engine/app/web_platform.h).
#include <nlohmann/json.hpp>

#include <emscripten.h>
#include <string>

#include "engine/app/web_platform.h"
#include "engine/core/log.h"
#include "engine/prefs/data_file.h"
#include "game/app/storage_moments.h"
#include "game/app/windowed_run.h"
#include "game/data/profile.h"
#include "game/devtools/capture_command.h"
#include "game/race/character.h"
#include "game/race/gameplay.h"
#include "game/race/obstacle.h"
#include "game/race/platform.h"
#include "game/services/service_backends.h"

engine::RunResult RunWindowed(engine::World& world, const engine::RunOptions& run, const WindowedRunOptions& window)
{
    engine::RunResult failed;
    failed.failed = true;
    if (!window.worldOutlives) {
        engine::Log::Error("in the web page only the game itself runs; this run needs a desktop window");
        return failed;
    }
    if (!window.screenshot.empty() || window.capturing) {
        engine::Log::Error("the web page takes no screenshots (the browser does)");
        return failed;
    }
    // Every save, preference and event written goes to the browser's storage too.
    engine::SetFileWrittenHook([](const std::string&) { engine::WebPlatform::SyncStorage(); });
    engine::PageOptions options;
    options.renderScale = window.renderScale;
    // The events are appended to events.jsonl, which no hook sees: the storage gets them after
    // each race's end and start. A page that ends writes out what is still buffered first.
    options.syncDue = [moments = StorageMoments{}](engine::World&) mutable { return moments.Due(); };
    options.onEnd = [] { ServiceBackends::FlushAnalytics(); };
    // The page's frames call into it until the page closes: it is never freed.
    auto* page = new engine::WebPlatform(options);
    const engine::RunResult result = page->Run(world, run);
    if (!result.runsOn) delete page;
    engine::WebPlatform::SyncStorage(); // what the start-up wrote
    return result;
}

std::string WindowedDataDir() { return engine::WebPlatform::kDataDir; }

// Captures open desktop windows of their own: the page has none to give.
void AddCaptureCommand(CLI::App&, CliContext&) {}

// What the page's test reads of the race (tests/web): the state a player sees, as JSON.
extern "C" EMSCRIPTEN_KEEPALIVE const char* lr_web_race()
{
    static std::string text;
    nlohmann::json j;
    const Gameplay* gp = Gameplay::Instance();
    const Character* player = gp ? gp->Player() : nullptr;
    j["race"] = gp != nullptr;
    if (const Profile* profile = Profile::Instance()) j["level"] = profile->Level();
    if (gp) {
        j["playing"] = gp->IsPlaying();
        j["won"] = gp->IsWon();
        j["frozen"] = gp->FreezeAll();            // the first race's lesson holds the field before the first wall
        j["finished"] = gp->FinishSequenceDone(); // the race's last event is written
        j["id"] = gp->InstanceId();
        j["fails"] = gp->FailList().size();
    }
    if (player) {
        j["x"] = player->transform().Position().x;
        j["angle"] = player->Angle();
        j["state"] = static_cast<int>(player->GetState());
    }
    if (const Obstacle* first = ::Platform::FirstObstacle()) j["firstX"] = first->transform().Position().x;
    text = j.dump();
    return text.c_str();
}

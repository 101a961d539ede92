// Player data and services: one save and one load of the encrypted profile (key derivation,
// cipher, atomic write or read), and Analytics.LogEvent with all three services ready.
// Targets: save <= 5 ms, load <= 5 ms, LogEvent <= 5 us amortised (flushed once a frame).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <unistd.h>

#include "engine/core/app_paths.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/data/profile.h"
#include "game/data/security.h"
#include "game/services/analytics.h"
#include "game/services/game_manager.h"
#include "game/services/service_backends.h"

namespace
{
/// A temporary data folder and a world for the benchmark's components.
struct Sandbox
{
    Sandbox()
    {
        engine::Log::SetConsoleLevel(engine::LogLevel::Error);
        std::string tmpl = (std::filesystem::temp_directory_path() / "lr_bench_XXXXXX").string();
        dir = ::mkdtemp(tmpl.data()) ? tmpl : std::string(".");
        engine::AppPaths::SetDataDir(dir);
        ServiceBackends::Reset();
        ResetAllSingletonsForTests();
        world = std::make_unique<engine::World>();
    }
    ~Sandbox()
    {
        world.reset();
        ServiceBackends::Reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::string dir;
    std::unique_ptr<engine::World> world;
};
} // namespace

static void BM_ProfileSave(benchmark::State& state)
{
    Sandbox box;
    Profile* p = Profile::Instance();
    int level = 1;
    for (auto _ : state) {
        p->SetLevel(++level);
        benchmark::DoNotOptimize(p->SaveLocal());
    }
}
BENCHMARK(BM_ProfileSave)->Unit(benchmark::kMillisecond);

static void BM_ProfileLoad(benchmark::State& state)
{
    Sandbox box;
    Profile* p = Profile::Instance();
    p->SetLevel(42);
    p->SaveLocal();
    for (auto _ : state) {
        p->LoadLocal();
        benchmark::DoNotOptimize(p->Level());
    }
}
BENCHMARK(BM_ProfileLoad)->Unit(benchmark::kMillisecond);

static void BM_KeyDerivation(benchmark::State& state)
{
    const Security::Bytes32 salt = Security::Generate256BitsOfRandomEntropy();
    for (auto _ : state) benchmark::DoNotOptimize(Security::DeriveKey("Tusk5820", salt.data(), salt.size()));
}
BENCHMARK(BM_KeyDerivation)->Unit(benchmark::kMicrosecond);

/// LogEvent with the analytics service, the social SDK and the game analytics ready; the
/// desktop backends' file is written once per 60 events, as a frame's flush does.
template <class LogOne>
void LogEvents(benchmark::State& state, LogOne logOne)
{
    Sandbox box;
    GameManager::SetServicesReady(true);
    ServiceBackends::Analytics().SetAnalyticsCollectionEnabled(true);
    ServiceBackends::Social().Init();
    Analytics::Instance();
    int n = 0;
    for (auto _ : state) {
        logOne();
        if (++n % 60 == 0) ServiceBackends::FlushAnalytics();
    }
    ServiceBackends::FlushAnalytics();
    GameManager::SetServicesReady(false);
}

static void BM_AnalyticsLogEvent(benchmark::State& state)
{
    LogEvents(state, [] { Analytics::LogEvent("level_12_start"); });
}
BENCHMARK(BM_AnalyticsLogEvent)->Unit(benchmark::kMicrosecond);

static void BM_AnalyticsLogEventWithParameter(benchmark::State& state)
{
    LogEvents(state, [] { Analytics::LogEvent("ad_rw_clicked", "place", "shop"); });
}
BENCHMARK(BM_AnalyticsLogEventWithParameter)->Unit(benchmark::kMicrosecond);

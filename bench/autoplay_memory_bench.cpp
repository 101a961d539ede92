// A long autoplay run in one process: the whole game headless, home, race, result, next, as
// `leapriders --headless --autoplay --races N` plays it, through the shipped levels in turn.
// Reports the resident memory after the first race, halfway and at the end, and how much it grew
// per race over the second half. The first pass through the levels fills the content caches, so
// the figure means something from about a hundred races on; a steady game grows by nothing there,
// past the allocator's noise. LR_BENCH_RACES sets N (default 4, a smoke run; measure in Release).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/app/cli_commands.h"
#include "game/race/gameplay.h"
#include "game/util/singleton.h"
#include "tests/game/data/data_test_support.h"

namespace
{
double ResidentMegabytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    return 0;
}

/// The resident memory at each race's finish.
struct FinishProbe : engine::Component
{
    std::vector<double>* rss = nullptr;
    int64_t race_ = 0;
    void Update() override
    {
        const Gameplay* gp = Gameplay::Instance();
        if (!gp || !gp->IsWon() || gp->InstanceId() == race_) return;
        race_ = gp->InstanceId();
        rss->push_back(ResidentMegabytes());
    }
};

int Races()
{
    if (const char* n = std::getenv("LR_BENCH_RACES"); n && std::atoi(n) > 0) return std::atoi(n);
    return 4;
}
} // namespace

static void BM_AutoplayMemory(benchmark::State& state)
{
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    const int races = Races();
    std::vector<double> rss;
    for (auto _ : state) {
        TempDataDir data;
        rss.clear();
        std::vector<std::string> args = {"leapriders",          "--headless", "--autoplay", "--races",
                                         std::to_string(races), "--seed",     "11",         "--assets",
                                         LR_SOURCE_ASSETS,      "--data-dir", data.Path()};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        auto probe = [&rss](engine::World& w) {
            auto& obj = w.CreateObject("memory probe");
            obj.AddComponent<FinishProbe>().rss = &rss;
            w.DontDestroyOnLoad(obj);
        };
        const int rc = RunLeapRidersWith(static_cast<int>(args.size()), argv.data(), {probe});
        ResetAllSingletonsForTests();
        if (rc != 0 || rss.size() != std::size_t(races)) state.SkipWithError("the run did not finish its races");
    }
    if (rss.size() < 2) return;
    const std::size_t half = rss.size() / 2;
    state.counters["races"] = static_cast<double>(rss.size());
    state.counters["rssFirstMB"] = rss.front();
    state.counters["rssHalfMB"] = rss[half - 1];
    state.counters["rssEndMB"] = rss.back();
    state.counters["growthKBPerRace"] = (rss.back() - rss[half - 1]) * 1024.0 / static_cast<double>(rss.size() - half);
}
BENCHMARK(BM_AutoplayMemory)->Iterations(1)->Unit(benchmark::kSecond);

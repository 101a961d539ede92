#include "game/app/simulate_command.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <vector>

#include "engine/core/app_paths.h"
#include "engine/core/log.h"
#include "game/app/headless_race.h"

namespace
{
bool ParsePositive(std::string_view s, int& out)
{
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && out >= 1;
}

std::string Fixed(double v, int digits)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", digits, v);
    return buf;
}

/// A data folder of the run's own, removed at the end; the player's stays as it was.
class ScratchDataDir
{
public:
    ScratchDataDir() : old_(engine::AppPaths::DataDir())
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "leapriders_simulate_XXXXXX").string();
        if (::mkdtemp(tmpl.data())) path_ = tmpl;
        engine::AppPaths::SetDataDir(path_);
    }
    ~ScratchDataDir()
    {
        engine::AppPaths::SetDataDir(old_);
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    bool Ok() const { return !path_.empty(); }

private:
    std::string old_, path_;
};

struct Tally
{
    int races = 0, finished = 0, wins = 0;
    double placeSum = 0, timeSum = 0, failSum = 0;
    void Add(const HeadlessRaceResult& r)
    {
        ++races;
        if (!r.finished) return;
        ++finished;
        wins += r.place == 1 ? 1 : 0;
        placeSum += r.place;
        timeSum += r.finishTime;
        failSum += r.fails;
    }
    double Share() const { return races ? static_cast<double>(wins) / races : 0; }
};
} // namespace

bool ParseLevelRange(const std::string& text, int& first, int& last)
{
    const auto dash = text.find('-');
    if (dash == std::string::npos) {
        if (!ParsePositive(text, first)) return false;
        last = first;
        return true;
    }
    const std::string_view s(text);
    return ParsePositive(s.substr(0, dash), first) && ParsePositive(s.substr(dash + 1), last) && first <= last;
}

uint64_t RaceSeed(uint64_t seed, int level, int race)
{
    // splitmix64 over the three numbers: neighbouring races get unrelated seeds.
    uint64_t z = seed ^ (static_cast<uint64_t>(level) << 32) ^ static_cast<uint64_t>(race);
    z += 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int RunSimulate(const SimulateOptions& o, std::ostream& out)
{
    ScratchDataDir data;
    if (!data.Ok()) {
        std::cerr << "simulate: no temporary folder for the races' data\n";
        return 1;
    }
    Tally all;
    int unfinished = 0;
    for (int level = o.firstLevel; level <= o.lastLevel; ++level) {
        Tally tally;
        std::string places, times, fails;
        for (int k = 1; k <= o.races; ++k) {
            HeadlessRaceOptions ro;
            ro.level = level;
            ro.seed = RaceSeed(o.seed, level, k);
            ro.skill = o.skill;
            ro.finishSequence = false;
            const HeadlessRaceResult r = HeadlessRace(ro).Run();
            tally.Add(r);
            all.Add(r);
            if (!r.finished) ++unfinished;
            if (o.json) {
                out << "{\"level\":" << level << ",\"race\":" << k << ",\"seed\":" << o.seed
                    << ",\"place\":" << (r.finished ? std::to_string(r.place) : "null")
                    << ",\"finishTime\":" << (r.finished ? Fixed(r.finishTime, 3) : "null") << ",\"fails\":" << r.fails
                    << "}\n";
            } else {
                const char* sep = k > 1 ? " " : "";
                places += sep + (r.finished ? std::to_string(r.place) : std::string("-"));
                times += sep + (r.finished ? Fixed(r.finishTime, 1) : std::string("-"));
                fails += sep + std::to_string(r.fails);
            }
        }
        if (!o.json)
            out << "level " << level << ": places " << places << " | times " << times << " | fails " << fails
                << " | won " << Fixed(100 * tally.Share(), 0) << "%"
                << (tally.finished < tally.races ? " | UNFINISHED " + std::to_string(tally.races - tally.finished) : "")
                << "\n";
    }
    const double n = all.finished ? all.finished : 1;
    if (o.json) {
        out << "{\"summary\":{\"levels\":" << (o.lastLevel - o.firstLevel + 1) << ",\"races\":" << all.races
            << ",\"finished\":" << all.finished << ",\"unfinished\":" << unfinished << ",\"wins\":" << all.wins
            << ",\"winShare\":" << Fixed(all.Share(), 4) << ",\"meanPlace\":" << Fixed(all.placeSum / n, 3)
            << ",\"meanFinishTime\":" << Fixed(all.timeSum / n, 3) << ",\"meanFails\":" << Fixed(all.failSum / n, 3)
            << ",\"seed\":" << o.seed << ",\"skill\":" << Fixed(o.skill, 3) << "}}\n";
    } else {
        out << all.races << " races, " << all.finished << " finished, won " << Fixed(100 * all.Share(), 1)
            << "%, mean place " << Fixed(all.placeSum / n, 2) << ", mean time " << Fixed(all.timeSum / n, 1)
            << " s, mean fails " << Fixed(all.failSum / n, 2) << "\n";
    }
    return unfinished == 0 ? 0 : 1;
}

void AddSimulateCommand(CLI::App& app, CliContext& ctx)
{
    // Parsed into for each command line (a process may parse more than one: tests).
    static SimulateOptions o;
    static int level = 0;
    static std::string levels;
    o = {};
    level = 0;
    levels.clear();
    CLI::App* sub = AddVerb(app, ctx, "simulate", "Play races headless with the autopilot and print the outcomes",
                            [](CliContext& c) {
                                if (level > 0) o.firstLevel = o.lastLevel = level;
                                if (!levels.empty() && !ParseLevelRange(levels, o.firstLevel, o.lastLevel)) {
                                    std::cerr << "simulate: --levels " << levels << ": expected A-B with 1 <= A <= B\n";
                                    return 2;
                                }
                                // --seed, or the clock's seed the launcher logged (the JSON names it too).
                                o.seed = c.usedSeed;
                                return RunSimulate(o, std::cout);
                            });
    auto* one = sub->add_option("--level", level, "One level to race")->check(CLI::PositiveNumber);
    sub->add_option("--levels", levels, "A range of levels, A-B")->excludes(one);
    sub->add_option("--races", o.races, "Races per level (default 1)")->check(CLI::PositiveNumber);
    sub->add_option("--skill", o.skill, "Autopilot skill, 0 (random) to 1 (default 0.8)")->check(CLI::Range(0.0, 1.0));
    sub->add_flag("--json", o.json, "One JSON object per race and a summary line");
}

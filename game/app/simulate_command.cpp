#include "game/app/simulate_command.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cstdio>
#include <iostream>
#include <limits>
#include <vector>

#include "game/app/balance_report.h"
#include "game/app/cli_numbers.h"
#include "game/app/race_sweep.h"
#include "game/app/sweep_summary.h"
#include "game/content/asset_manager.h"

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

std::string Hex(uint64_t v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

std::string JsonString(const std::string& s)
{
    std::string out = "\"";
    for (const char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) < 0x20) continue; // names are plain words; control bytes are dropped
        out += c;
    }
    return out + "\"";
}

/// splitmix64's finaliser: neighbouring inputs give unrelated outputs.
uint64_t SplitMix(uint64_t z)
{
    z += 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

/// Every race of the run: levels in order, then seeds, then races.
std::vector<SweepRace> RaceList(const SimulateOptions& o)
{
    std::vector<SweepRace> races;
    for (int level = o.firstLevel; level <= o.lastLevel; ++level)
        for (int s = 0; s < o.seeds; ++s)
            for (int k = 1; k <= o.races; ++k) {
                const uint64_t runSeed = o.seed + static_cast<uint64_t>(s);
                races.push_back({level, k, RaceSeed(runSeed, level, k), runSeed});
            }
    return races;
}

/// "Gates 3.1% (12 of 390), Hole 0.0% (0 of 120)": kinds by name.
std::string KindLine(const LevelSummary& all)
{
    std::string line;
    for (const auto& [kind, f] : all.failsByKind) {
        if (!line.empty()) line += ", ";
        line += kind + " " + Fixed(100 * f.Rate(), 1) + "% (" + std::to_string(f.fails) + " of " +
                std::to_string(f.met) + ")";
    }
    return line;
}

void PrintJson(const SimulateOptions& o, const std::vector<SweepRace>& races, const std::vector<SweepOutcome>& outs,
               const std::vector<LevelData>& file, const SweepSummary& summary, int unfinished, std::ostream& out)
{
    for (std::size_t i = 0; i < races.size(); ++i) {
        const SweepRace& race = races[i];
        const SweepOutcome& r = outs[i];
        out << "{\"level\":" << race.level << ",\"race\":" << race.race << ",\"seed\":" << race.seed
            << ",\"runSeed\":" << race.runSeed << ",\"place\":" << (r.finished ? std::to_string(r.place) : "null")
            << ",\"finishTime\":" << (r.finished ? Fixed(r.finishTime, 3) : "null") << ",\"fails\":" << r.fails;
        const LevelData* record = file.empty() ? nullptr : &file[AssetManager::LevelIndex(race.level, file.size())];
        out << ",\"failedAt\":[";
        for (int f = 0; f < r.failsKept; ++f) {
            const int at = r.failList[static_cast<std::size_t>(f)];
            const bool named = record && at >= 0 && at < static_cast<int>(record->obstacleList.size());
            out << (f ? "," : "")
                << JsonString(named ? record->obstacleList[static_cast<std::size_t>(at)] : std::to_string(at));
        }
        out << "]";
        if (o.hash) out << ",\"hash\":\"" << Hex(r.stateHash) << "\"";
        out << "}\n";
    }
    const LevelSummary& all = summary.all;
    out << "{\"summary\":{\"levels\":" << (o.lastLevel - o.firstLevel + 1) << ",\"races\":" << all.races
        << ",\"finished\":" << all.finished << ",\"unfinished\":" << unfinished << ",\"wins\":" << all.wins
        << ",\"winShare\":" << Fixed(all.Share(), 4) << ",\"meanPlace\":" << Fixed(all.MeanPlace(), 3)
        << ",\"meanFinishTime\":" << Fixed(all.MeanTime(), 3) << ",\"meanFails\":" << Fixed(all.MeanFails(), 3)
        << ",\"failsByKind\":{";
    bool first = true;
    for (const auto& [kind, f] : all.failsByKind) {
        out << (first ? "" : ",") << JsonString(kind) << ":{\"fails\":" << f.fails << ",\"met\":" << f.met << "}";
        first = false;
    }
    out << "},\"seed\":" << o.seed << ",\"seeds\":" << o.seeds << ",\"skill\":" << Fixed(o.skill, 3) << "}}\n";
}

void PrintText(const SimulateOptions& o, const std::vector<SweepRace>& races, const std::vector<SweepOutcome>& outs,
               const SweepSummary& summary, std::ostream& out)
{
    std::size_t i = 0;
    for (const LevelSummary& level : summary.levels) {
        std::string places, times, fails, hashes;
        for (; i < races.size() && races[i].level == level.level; ++i) {
            const SweepOutcome& r = outs[i];
            const char* sep = places.empty() ? "" : " ";
            places += sep + (r.finished ? std::to_string(r.place) : std::string("-"));
            times += sep + (r.finished ? Fixed(r.finishTime, 1) : std::string("-"));
            fails += sep + std::to_string(r.fails);
            hashes += sep + Hex(r.stateHash);
        }
        out << "level " << level.level << ": places " << places << " | times " << times << " | fails " << fails
            << " | won " << Fixed(100 * level.Share(), 0) << "%";
        if (o.seeds > 1)
            out << " (" << Fixed(100 * level.SeedShareMin(), 0) << "-" << Fixed(100 * level.SeedShareMax(), 0)
                << "% by seed)";
        if (level.finished < level.races) out << " | UNFINISHED " << level.races - level.finished;
        if (o.hash) out << " | hash " << hashes;
        out << "\n";
    }
    const LevelSummary& all = summary.all;
    out << all.races << " races, " << all.finished << " finished, won " << Fixed(100 * all.Share(), 1)
        << "%, mean place " << Fixed(all.MeanPlace(), 2) << ", mean time " << Fixed(all.MeanTime(), 1)
        << " s, mean fails " << Fixed(all.MeanFails(), 2) << "\n";
    if (!all.failsByKind.empty()) out << "fails by obstacle kind: " << KindLine(all) << "\n";
}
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
    // The first race of a level plays the run's seed itself, so a race's own seed replays it as
    // the one race of a run. Later races mix the seed first, then the level and race, so no two
    // races of neighbouring run seeds (--seeds) come out the same.
    if (race <= 1) return seed;
    return SplitMix(SplitMix(seed) ^ (static_cast<uint64_t>(level) << 32) ^ static_cast<uint64_t>(race));
}

int RunSimulate(const SimulateOptions& o, std::ostream& out)
{
    const std::vector<SweepRace> races = RaceList(o);
    SweepSettings settings;
    settings.skill = o.skill;
    settings.hash = o.hash;
    settings.jobs = o.jobs > 0 ? o.jobs : DefaultSweepJobs();
    const SweepResult result = RunSweep(races, settings);
    if (!result.error.empty()) std::cerr << "simulate: " << result.error << "\n";

    const std::vector<LevelData>& file = AssetManager::LevelList();
    SweepSummary summary = SummariseSweep(races, result.outcomes, file);
    summary.skill = o.skill;
    int unfinished = 0;
    for (const SweepOutcome& r : result.outcomes) unfinished += r.finished ? 0 : 1;
    if (o.json)
        PrintJson(o, races, result.outcomes, file, summary, unfinished, out);
    else
        PrintText(o, races, result.outcomes, summary, out);

    bool reportOk = true;
    if (!o.report.empty()) {
        std::string error;
        reportOk = WriteBalanceReport(summary, o.report, error);
        if (!reportOk) std::cerr << "simulate: --report " << o.report << ": " << error << "\n";
    }
    return unfinished == 0 && result.error.empty() && reportOk ? 0 : 1;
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
    CLI::App* sub = AddVerb(
        app, ctx, "simulate", "Play races headless with the autopilot and print the outcomes", [](CliContext& c) {
            if (level > 0) o.firstLevel = o.lastLevel = level;
            if (!levels.empty() && !ParseLevelRange(levels, o.firstLevel, o.lastLevel)) {
                std::cerr << "simulate: --levels " << levels << ": expected A-B with 1 <= A <= B\n";
                return 2;
            }
            if (!o.report.empty() && !BalanceReportFormatKnown(o.report)) {
                std::cerr << "simulate: --report " << o.report << ": the file name should end in .svg or .html\n";
                return 2;
            }
            // --seed, or the clock's seed the launcher logged (the JSON names it too).
            o.seed = c.usedSeed;
            return RunSimulate(o, std::cout);
        });
    auto* one = sub->add_option("--level", level, "One level to race")
                    ->check(CliCheck::Integer(1, std::numeric_limits<int>::max()));
    sub->add_option("--levels", levels, "A range of levels, A-B")->excludes(one);
    sub->add_option("--races", o.races, "Races per level and seed (default 1)")
        ->check(CliCheck::Integer(1, std::numeric_limits<int>::max()));
    sub->add_option("--seeds", o.seeds, "Run seeds from --seed on (default 1); the report shows their spread")
        ->check(CliCheck::Integer(1, 1000));
    sub->add_option("--skill", o.skill, "Autopilot skill, 0 (random) to 1 (default 0.8)")
        ->check(CliCheck::Real(0.0, 1.0));
    sub->add_option("--jobs", o.jobs, "Worker processes (default: one per core)")->check(CliCheck::Integer(1, 512));
    sub->add_flag("--json", o.json, "One JSON object per race and a summary line");
    sub->add_flag("--hash", o.hash, "Print each race's digest of the race state hash of every frame");
    sub->add_option("--report", o.report, "Draw the balance report into FILE.svg or FILE.html");
}

#include "game/app/race_sweep.h"

#include <sys/mman.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <new>
#include <thread>
#include <type_traits>
#include <unistd.h>

#include "engine/core/app_paths.h"
#include "engine/core/log.h"
#include "game/app/headless_race.h"

namespace
{
static_assert(std::is_trivially_copyable_v<SweepOutcome>, "outcomes are written into shared memory");

/// A data folder of the races' own, removed at the end; the player's stays as it was.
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
    ScratchDataDir(const ScratchDataDir&) = delete;
    ScratchDataDir& operator=(const ScratchDataDir&) = delete;
    bool Ok() const { return !path_.empty(); }

private:
    std::string old_, path_;
};

static_assert(std::atomic<int>::is_always_lock_free, "the counter is shared between processes");

/// What the workers share, in one anonymous shared mapping: the next race to take, then one
/// outcome slot per race. Unmapped at the end of its scope.
class SharedTable
{
public:
    explicit SharedTable(std::size_t count) : count_(count), bytes_(OutcomesOffset() + sizeof(SweepOutcome) * count)
    {
        void* p = ::mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) return;
        base_ = static_cast<char*>(p);
        next_ = new (base_) std::atomic<int>(0);
        outcomes_ = reinterpret_cast<SweepOutcome*>(base_ + OutcomesOffset());
        for (std::size_t i = 0; i < count; ++i) new (&outcomes_[i]) SweepOutcome;
    }
    ~SharedTable()
    {
        if (base_) ::munmap(base_, bytes_);
    }
    SharedTable(const SharedTable&) = delete;
    SharedTable& operator=(const SharedTable&) = delete;

    bool Ok() const { return base_ != nullptr; }
    /// The index of the next race nobody has taken yet.
    int Take() { return next_->fetch_add(1); }
    SweepOutcome& Outcome(std::size_t i) { return outcomes_[i]; }
    std::vector<SweepOutcome> Outcomes() const { return {outcomes_, outcomes_ + count_}; }

private:
    static constexpr std::size_t OutcomesOffset()
    {
        return (sizeof(std::atomic<int>) + alignof(SweepOutcome) - 1) / alignof(SweepOutcome) * alignof(SweepOutcome);
    }
    std::size_t count_, bytes_;
    char* base_ = nullptr;
    std::atomic<int>* next_ = nullptr;
    SweepOutcome* outcomes_ = nullptr;
};

/// Races from the shared counter until none is left; each outcome goes into its slot.
void TakeRaces(SharedTable& table, const std::vector<SweepRace>& races, const SweepSettings& settings)
{
    for (;;) {
        const auto i = static_cast<std::size_t>(table.Take());
        if (i >= races.size()) return;
        table.Outcome(i) = PlaySweepRace(races[i], settings);
    }
}

std::string DescribeExit(int status)
{
    if (WIFSIGNALED(status)) return "was ended by signal " + std::to_string(WTERMSIG(status));
    if (WIFEXITED(status)) return "exited with " + std::to_string(WEXITSTATUS(status));
    return "stopped";
}
} // namespace

int DefaultSweepJobs() { return std::max(1, static_cast<int>(std::thread::hardware_concurrency())); }

SweepOutcome PlaySweepRace(const SweepRace& race, const SweepSettings& settings)
{
    HeadlessRaceOptions ro;
    ro.level = race.level;
    ro.seed = race.seed;
    ro.skill = settings.skill;
    ro.finishSequence = false;
    ro.hashFrames = settings.hash;
    const HeadlessRaceResult r = HeadlessRace(ro).Run();
    SweepOutcome o;
    o.played = true;
    o.finished = r.finished;
    o.place = r.place;
    o.finishTime = r.finishTime;
    o.fails = r.fails;
    o.runners = r.runners;
    o.obstaclesLaid = r.obstaclesLaid;
    o.stateHash = r.stateHash;
    o.failsKept = static_cast<int>(std::min<std::size_t>(r.failList.size(), SweepOutcome::MaxFailsKept));
    for (int i = 0; i < o.failsKept; ++i) o.failList[static_cast<std::size_t>(i)] = static_cast<int16_t>(r.failList[i]);
    return o;
}

SweepResult RunSweep(const std::vector<SweepRace>& races, const SweepSettings& settings)
{
    SweepResult result;
    const int count = static_cast<int>(races.size());
    const int jobs = std::clamp(settings.jobs, 1, std::max(1, count));

    if (jobs == 1) {
        ScratchDataDir data;
        if (!data.Ok()) {
            result.error = "no temporary folder for the races' data";
            result.outcomes.resize(races.size());
            return result;
        }
        result.outcomes.reserve(races.size());
        for (const SweepRace& race : races) result.outcomes.push_back(PlaySweepRace(race, settings));
        return result;
    }

    SharedTable table(races.size());
    if (!table.Ok()) {
        engine::Log::Errorf("[simulate] no shared memory for {} workers ({}); the races run in this process", jobs,
                            std::strerror(errno));
        SweepSettings one = settings;
        one.jobs = 1;
        return RunSweep(races, one);
    }
    // Whatever this process has buffered is printed once, not once more by every worker.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);

    std::vector<pid_t> workers;
    workers.reserve(static_cast<std::size_t>(jobs));
    for (int j = 0; j < jobs; ++j) {
        const pid_t pid = ::fork();
        if (pid < 0) {
            engine::Log::Errorf("[simulate] worker {} of {} could not be started ({}); the others take its races",
                                j + 1, jobs, std::strerror(errno));
            break;
        }
        if (pid == 0) {
            int code = 0;
            {
                ScratchDataDir data; // each worker saves its profile in a folder of its own
                if (data.Ok())
                    TakeRaces(table, races, settings);
                else
                    code = 3;
            }
            // Leave without running this process's exit handlers or flushing its buffers: the
            // parent owns them.
            ::_exit(code);
        }
        workers.push_back(pid);
    }
    if (workers.empty()) { // no worker at all: this process plays them
        ScratchDataDir data;
        if (data.Ok()) TakeRaces(table, races, settings);
    }
    for (std::size_t j = 0; j < workers.size(); ++j) {
        int status = 0;
        while (::waitpid(workers[j], &status, 0) < 0 && errno == EINTR) {}
        if (!(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
            if (!result.error.empty()) result.error += "; ";
            result.error += "worker " + std::to_string(j + 1) + " " + DescribeExit(status);
        }
    }
    result.outcomes = table.Outcomes();
    int missing = 0;
    for (const SweepOutcome& o : result.outcomes) missing += o.played ? 0 : 1;
    if (missing > 0) {
        if (!result.error.empty()) result.error += "; ";
        result.error += std::to_string(missing) + " race(s) were not played";
    }
    return result;
}

// Benchmark entry: a data folder of this process's own, as the tests have, so a benchmark that
// saves progress or logs events (a race does both) writes neither into the folder it is run
// from nor among the player's real files.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "engine/core/app_paths.h"

int main(int argc, char** argv)
{
    std::string dir = (std::filesystem::temp_directory_path() / "lr_bench_data_XXXXXX").string();
    const bool made = ::mkdtemp(dir.data()) != nullptr;
    if (made) engine::AppPaths::SetDataDir(dir);
    benchmark::Initialize(&argc, argv);
    const bool badArguments = benchmark::ReportUnrecognizedArguments(argc, argv);
    if (!badArguments) benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    if (made) std::filesystem::remove_all(dir, ec);
    return badArguments ? 1 : 0;
}

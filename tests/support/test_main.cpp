// Test entry: quiet console logging (tests capture lines they care about), and a data folder
// of this process's own, so tests that save settings or progress never meet another test
// process's files (ctest runs them in parallel) nor the player's real ones.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "engine/core/app_paths.h"
#include "engine/core/log.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    std::string dir = (std::filesystem::temp_directory_path() / "lr_test_data_XXXXXX").string();
    const bool made = ::mkdtemp(dir.data()) != nullptr;
    if (made) engine::AppPaths::SetDataDir(dir);
    const int rc = RUN_ALL_TESTS();
    std::error_code ec;
    if (made) std::filesystem::remove_all(dir, ec);
    return rc;
}

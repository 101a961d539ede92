// Test entry: quiet console logging (tests capture lines they care about).
#include <gtest/gtest.h>

#include "engine/core/log.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    return RUN_ALL_TESTS();
}

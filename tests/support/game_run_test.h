#pragma once
// A test that runs the whole program in its own process, as `leapriders ARGS...`, with the
// services' backends and hooks fresh before and after each case.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/app/cli_commands.h"
#include "game/services/service_backends.h"
#include "game/services/service_hooks.h"
#include "game/util/singleton.h"

class GameRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ServiceBackends::Reset();
        ServiceHooks::Reset();
        ResetAllSingletonsForTests();
    }
    void TearDown() override
    {
        ServiceBackends::Reset();
        ServiceBackends::Options() = {};
        ServiceHooks::Reset();
    }
    /// Runs `leapriders args...` and returns its exit code; the singletons are reset after it.
    int Run(std::vector<std::string> args, std::vector<StartupHook> hooks = {})
    {
        args.insert(args.begin(), "leapriders");
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const int rc = RunLeapRidersWith(static_cast<int>(args.size()), argv.data(), std::move(hooks));
        ResetAllSingletonsForTests();
        return rc;
    }
};

#pragma once
// Helpers for tests of the command line: the whole binary run in the test's process with its
// standard output captured, and an environment variable set for a scope.
#include <cstdlib>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "game/app/leapriders_cli.h"

/// Runs `leapriders --assets <source content> args...` in-process; its standard output goes to out.
inline int RunCliCapturing(std::vector<std::string> args, std::string& out)
{
    args.insert(args.begin(), {"leapriders", "--assets", LR_SOURCE_ASSETS});
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    std::ostringstream captured;
    std::streambuf* old = std::cout.rdbuf(captured.rdbuf());
    const int rc = RunLeapRiders(static_cast<int>(argv.size()), argv.data());
    std::cout.rdbuf(old);
    out = captured.str();
    return rc;
}

/// Sets (or, with null, unsets) an environment variable for the life of the object, then puts
/// the old value back.
class EnvOverride
{
public:
    EnvOverride(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvOverride()
    {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    EnvOverride(const EnvOverride&) = delete;
    EnvOverride& operator=(const EnvOverride&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

#include "game/app/profile_command.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cstdio>
#include <iostream>
#include <memory>

#include "engine/core/world.h"
#include "engine/prefs/data_file.h"
#include "game/data/profile.h"

namespace
{
bool ParseInt(const std::string& text, int& out)
{
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end;
}

/// Applies one "member=value"; false with a message on stderr when it is not one.
bool Apply(Profile& profile, const std::string& set)
{
    const auto eq = set.find('=');
    if (eq == std::string::npos) {
        std::cerr << "profile: --set " << set << ": expected MEMBER=VALUE\n";
        return false;
    }
    const std::string member = set.substr(0, eq), value = set.substr(eq + 1);
    Profile::UserData d = *profile.Data();
    if (member == "firstTime") {
        d.firstTime = value;
        profile.SetData(d);
        return true;
    }
    int v = 0;
    int* field = nullptr;
    if (member == "nCoins") field = &d.nCoins;
    if (member == "level") field = &d.level;
    if (member == "playCount") field = &d.playCount;
    if (member == "keyCount") field = &d.keyCount;
    if (!field) {
        std::cerr << "profile: --set " << set << ": unknown member (nCoins, level, playCount, keyCount, firstTime)\n";
        return false;
    }
    if (!ParseInt(value, v)) {
        std::cerr << "profile: --set " << set << ": " << member << " must be a 32-bit integer\n";
        return false;
    }
    *field = v;
    profile.SetData(d);
    return true;
}
} // namespace

int RunProfileCommand(const std::vector<std::string>& sets)
{
    const std::string path = Profile::SavePath();
    if (!engine::FileExists(path)) std::cerr << "profile: no save file at " << path << "; this is a new profile\n";
    engine::World world;
    // A profile of its own (not the singleton): the verb works the same inside a test process.
    Profile& profile = world.CreateObject("Profile").AddComponent<Profile>();
    for (const std::string& set : sets)
        if (!Apply(profile, set)) return 2;
    if (!sets.empty()) {
        if (!profile.SaveLocal()) {
            std::cerr << "profile: could not write " << path << "\n";
            return 1;
        }
        std::cerr << "profile: saved " << path << "\n";
    }
    std::cout << Profile::ToJson(*profile.Data()) << std::endl;
    return 0;
}

void AddProfileCommand(CLI::App& app, CliContext& ctx)
{
    auto sets = std::make_shared<std::vector<std::string>>();
    CLI::App* sub = AddVerb(app, ctx, "profile", "Print the saved player record as JSON, or change members of it",
                            [sets](CliContext&) { return RunProfileCommand(*sets); });
    sub->add_option("--set", *sets,
                    "MEMBER=VALUE to write (nCoins, level, playCount, keyCount, firstTime); may be repeated")
        ->type_name("MEMBER=VALUE");
}

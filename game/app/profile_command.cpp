#include "game/app/profile_command.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cstdio>
#include <iostream>
#include <memory>

#include "engine/core/app_paths.h"
#include "engine/core/world.h"
#include "game/app/cli_commands.h"
#include "game/app/data_folder.h"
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

namespace
{
/// Prints the record as the game would see it; reads only, so nothing is moved, written or locked.
int PrintProfile(const std::string& path)
{
    using Status = Profile::SaveRead::Status;
    Profile::SaveRead read = Profile::ReadSave(path);
    switch (read.status) {
    case Status::Unreadable: std::cerr << "profile: " << read.problem << "\n"; return 1;
    case Status::Damaged:
        std::cerr << "profile: " << path << ": " << read.problem
                  << "; not a save of this game (the game would move it aside and start a fresh profile)\n";
        return 1;
    case Status::Missing: {
        std::cerr << "profile: no save file at " << path << "; this is a new profile\n";
        Profile::UserData fresh;
        fresh.firstTime = LocalDateTime::Now().Format();
        std::cout << Profile::ToJson(fresh) << std::endl;
        return 0;
    }
    case Status::Ok: break;
    }
    if (!read.mapped.exact) std::cerr << "profile: " << path << ": " << read.problem << "\n";
    if (read.mapped.data.level < 0) read.mapped.data.level = 1; // as the game loads it
    std::cout << Profile::ToJson(read.mapped.data) << std::endl;
    return 0;
}
} // namespace

int RunProfileCommand(CliContext& ctx, const std::vector<std::string>& sets)
{
    const std::string path = Profile::SavePath();
    if (sets.empty()) return PrintProfile(path);

    // Writing: only as the folder's one owner, or a running game would write over the change.
    if (const int rc = ClaimDataFolder(ctx)) return rc;
    if (!ctx.dataLock) {
        std::cerr << "profile: the data folder " << engine::AppPaths::DataDir()
                  << " cannot be locked; nothing is written\n";
        return 1;
    }
    engine::World world;
    // A profile of its own (not the singleton): the verb works the same inside a test process.
    Profile& profile = world.CreateObject("Profile").AddComponent<Profile>();
    if (profile.Temporary()) {
        std::cerr << "profile: " << path << " cannot be read; it is left as it is and nothing is written\n";
        return 1;
    }
    for (const std::string& set : sets)
        if (!Apply(profile, set)) return 2;
    if (!profile.SaveLocal()) {
        std::cerr << "profile: could not write " << path << "\n";
        return 1;
    }
    std::cerr << "profile: saved " << path << "\n";
    std::cout << Profile::ToJson(*profile.Data()) << std::endl;
    return 0;
}

void AddProfileCommand(CLI::App& app, CliContext& ctx)
{
    auto sets = std::make_shared<std::vector<std::string>>();
    CLI::App* sub = AddVerb(app, ctx, "profile", "Print the saved player record as JSON, or change members of it",
                            [sets](CliContext& c) { return RunProfileCommand(c, *sets); });
    sub->add_option("--set", *sets,
                    "MEMBER=VALUE to write (nCoins, level, playCount, keyCount, firstTime); may be repeated")
        ->type_name("MEMBER=VALUE");
}

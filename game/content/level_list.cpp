#include "game/content/level_list.h"

#include <nlohmann/json.hpp>

#include "engine/assets/component_registry.h"
#include "engine/assets/record_file.h"

void RegisterLevelFileTypes(engine::ComponentRegistry& reg)
{
    // An element of the wrong type in a list of names or numbers is left out rather than kept
    // as an empty value: an empty obstacle name or a box at obstacle 0 would be made up.
    using engine::ListFaults;
    reg.RegisterStruct<BotData>("BotData")
        .LR_FIELD(BotData, rider)
        .LR_FIELD(BotData, pet)
        .LR_FIELD(BotData, position)
        .LR_FIELD(BotData, iqLevel);
    reg.RegisterStruct<LevelData>("LevelData")
        .LR_FIELD(LevelData, levelName)
        .LR_FIELD(LevelData, environmentName)
        .LR_FIELD(LevelData, obstacleList, ListFaults::LeaveOut)
        .LR_FIELD(LevelData, botList)
        .LR_FIELD(LevelData, powerList, ListFaults::LeaveOut);
    reg.RegisterStruct<LevelList>("LevelList").LR_FIELD(LevelList, levelList);
}

namespace
{
void RegisterOnce()
{
    static const bool registered = [] {
        RegisterLevelFileTypes(engine::ComponentRegistry::Instance());
        return true;
    }();
    (void)registered;
}
} // namespace

LevelFileRead LevelFile::Parse(std::string_view text)
{
    RegisterOnce();
    LevelFileRead out;
    engine::RecordReadContext ctx("", false); // the caller names the file in its log lines
    LevelList list;
    nlohmann::json doc;
    const bool parsed = engine::ParseDataJson(text, doc, ctx);
    const bool read = parsed && engine::Codec<LevelList>::Read(doc, list, ctx);
    for (const engine::ReadFault& f : ctx.Faults())
        out.problems.push_back(f.pointer.empty() ? f.message : f.pointer + ": " + f.message);
    if (!read) return out;
    if (!doc.contains("levelList")) out.problems.push_back("/levelList: missing; the file holds no levels");
    out.list = std::move(list);
    return out;
}

std::string LevelFile::ToJson(const LevelList& list, int indent)
{
    RegisterOnce();
    struct NoRefs final : engine::WriteContext
    {
        nlohmann::json WriteRef(const engine::Object*, const engine::RefTraits&) override { return nullptr; }
    } ctx;
    return engine::Codec<LevelList>::Write(list, ctx).dump(indent);
}

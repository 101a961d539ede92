#pragma once
// The level file: the JSON text of one LevelList record, {"levelList": [level, ...]}, each
// level holding the members of LevelData and its bots those of BotData. The records are read
// through the component registry like any other data file: members are matched by name, a
// missing member keeps the default of a new record, an unknown or faulty one is a problem.
#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/race/level_data.h"

/// The whole level file.
struct LevelList
{
    std::vector<LevelData> levelList; ///< in the order they are played
};

/// What the record mapper makes of a level file's text.
struct LevelFileRead
{
    std::optional<LevelList> list; ///< none when the text is not a usable level file
    /// Faults that were skipped (wrong types, unknown members), each with its JSON pointer;
    /// when list is none, the reason it is none. Level numbers count from 1.
    std::vector<std::string> problems;
};

namespace engine
{
class ComponentRegistry;
}
/// Registers the level file's records (the reader also does so on first use).
void RegisterLevelFileTypes(engine::ComponentRegistry& reg);

class LevelFile
{
public:
    /// Maps a level file's text. Never throws: faults go to problems.
    static LevelFileRead Parse(std::string_view text);
    /// The text of a level list, as the file holds it (tools write levels with it).
    static std::string ToJson(const LevelList& list, int indent = 2);
};

#pragma once
// The level file: the JSON text of one LevelList record, {"levelList": [level, ...]}, each
// level holding the members of LevelData and its bots those of BotData. Members are matched
// by name; a missing member keeps the default of a new record, an unknown one is ignored.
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

class LevelFile
{
public:
    /// Maps a level file's text. Never throws: faults go to problems.
    static LevelFileRead Parse(std::string_view text);
    /// The text of a level list, as the file holds it (tools write levels with it).
    static std::string ToJson(const LevelList& list, int indent = 2);
};

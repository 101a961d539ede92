#pragma once
// Checks a level file against the content: themes, obstacle, pet and rider names that name
// no model, skill levels outside the bot skill table, bot start positions off the track, empty
// obstacle lists, power-up boxes on obstacles the level does not have or whose model has no box,
// more bots than pets. Needs a world (models are looked
// up through the asset catalogue) and the component types registered.
#include <string>
#include <string_view>
#include <vector>

#include "game/content/level_list.h"

struct LevelProblem
{
    int level = 0; ///< level number from 1; 0 for the file as a whole
    std::string message;
};

class LevelCheck
{
public:
    /// Every problem of the text of a level file, in file order.
    static std::vector<LevelProblem> CheckText(std::string_view text);
    /// Every problem of parsed levels.
    static std::vector<LevelProblem> Check(const LevelList& list);
    /// "level 7: ..." (or "file: ..." for level 0).
    static std::string Format(const LevelProblem& p);
};

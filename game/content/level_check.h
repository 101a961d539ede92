#pragma once
// Checks a level file against the content: themes, obstacle, pet and rider names that name
// no model, skill levels outside the bot skill table, bot start positions off the track, empty
// obstacle lists, power-up boxes on obstacles the level does not have or whose model has no box,
// more bots than pets, more obstacles than a track lays, a finish too far to reach in ten
// minutes. And the content the levels race on: absurd collider sizes and good take-off ranges
// upside down in the obstacle, pet and rider models, sound clips that do not decode. Needs a
// world (models are looked up through the asset catalogue) and the component types registered.
#include <string>
#include <string_view>
#include <vector>

#include "game/content/level_list.h"

struct LevelProblem
{
    int level = 0; ///< level number from 1; 0 for the file as a whole or the content
    std::string message;
    bool content = false; ///< about a content file the levels use, which message names
};

class LevelCheck
{
public:
    /// Every problem of the text of a level file, in file order.
    static std::vector<LevelProblem> CheckText(std::string_view text);
    /// Every problem of parsed levels, and of the models they use.
    static std::vector<LevelProblem> Check(const LevelList& list);
    /// Every sound clip of the content that does not decode.
    static std::vector<LevelProblem> CheckSounds();
    /// "level 7: ...", "file: ..." for the file as a whole, "content: Obstacles/Crates: ...".
    static std::string Format(const LevelProblem& p);

    /// More obstacles than this in one level is a mistake (a track of two hours).
    static constexpr std::size_t kMaxObstacles = 200;
    /// Game time, in seconds, in which a level must be finishable at running speed.
    static constexpr float kMaxRaceSeconds = 600;
    /// Largest collider size, in units, a model may have.
    static constexpr float kMaxColliderSize = 10000;
};

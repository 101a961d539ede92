#pragma once
// Records of the level file: one level's theme, obstacles in order, power-up positions and
// bots. Plain data; the level file reader fills them by member name.
#include <string>
#include <vector>

/// One rival runner of a level.
struct BotData
{
    std::string rider = "Random"; ///< rider model name; one that names no model gives a random rider
    std::string pet = "Random";   ///< pet model name; a missing or taken one gives a random free pet
    float position = 0;           ///< start x = 5 + position x finish-line x
    int iqLevel = 0;              ///< skill level 0..4, the row of GameConst::BotInfoList
};

/// One level.
struct LevelData
{
    std::string levelName;                                                ///< author's label, not read by the game
    std::string environmentName = "Beach";                                ///< theme, one of GameConst::ThemeNameList
    std::vector<std::string> obstacleList = {"WallMedium", "WallHeight"}; ///< names under "Obstacles/"
    std::vector<BotData> botList = DefaultBots();
    std::vector<int> powerList; ///< indices in obstacleList of the obstacles that carry a box

    static std::vector<BotData> DefaultBots()
    {
        std::vector<BotData> bots;
        for (float p : {0.f, -0.1f, -0.1f, 0.1f}) bots.push_back(BotData{"BadBoy", "Random", p, 0});
        return bots;
    }
};

#pragma once
// Tuning numbers of the race, the name lists pets, riders and themes are picked from, the
// bot skill table, the skin colours and the collision layer numbers.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"

/// Skill record of one bot.
struct BotInfo
{
    BotInfo() = default;
    BotInfo(float dumpRate, float success) : doSomethingDumpRate(dumpRate), successRate(success) {}

    float doSomethingDumpRate = 0.7f; ///< chance per decision (about once a second in view) of a random jump
    float successRate = 0.1f;         ///< chance that an obstacle's scheduled jump clears it
};

/// Lane of a runner, by its start z: +6 Top, 0 Mid, -6 Bot.
enum class Lane
{
    Top = 0,
    Mid = 1,
    Bot = 2
};

/// 24-bit RGB to a colour with alpha 1.
constexpr engine::Color ColorFromRgb24(uint32_t rgb)
{
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.f, static_cast<float>((rgb >> 8) & 0xFF) / 255.f,
            static_cast<float>(rgb & 0xFF) / 255.f, 1.f};
}

class GameConst
{
public:
    static constexpr int StartVelocity = 24;           ///< units/s, start speed of every jump
    static constexpr int HighJumpStartVelocity = 50;   ///< units/s, the player's jumps under the high jump
    static constexpr int G = 20;                       ///< units/s^2, gravity of the jump model
    static constexpr int NormalSpeed = 20;             ///< units/s, running speed of every runner
    static constexpr int SlowSpeed = 17;               ///< units/s, bot leading by 15..30
    static constexpr int VerySlowSpeed = 14;           ///< units/s, bot leading by more than 30
    static constexpr int FastSpeed = 23;               ///< units/s, bot trailing by 15..30
    static constexpr int VeryFastSpeed = 26;           ///< units/s, bot trailing by more than 30
    static constexpr float NearPlayerDistance = 15.0f; ///< units, first rubber-band distance
    static constexpr float FarPlayerDistance = 30.0f;  ///< units, second rubber-band distance
    static constexpr int BoostSpeed = 47;              ///< units/s under the nitro boost
    static constexpr float ObstacleDistance = 80.0f;   ///< units between consecutive obstacles
    static constexpr float LineSpeed = 100.0f;         ///< degrees/s of the aiming sweep
    static constexpr float MinAngle = 20.0f;           ///< degrees, lowest aiming angle
    static constexpr float MaxAngle = 80.0f;           ///< degrees, highest aiming angle
    static inline const std::string PlayerPetName = "Ostrich";
    static constexpr int PlayerLayer = 9;
    static constexpr int EnemyLayer = 19;
    static constexpr int LandWidth = 6; ///< units between lanes in z

    static constexpr float SeeObstacleDistance = 25; ///< units: a runner reacts to the obstacle ahead inside this gap
    static constexpr int PlayerTriggerLayer = 11;    ///< obstacles' trigger volumes
    static constexpr int ObstacleTop = 12;
    static constexpr int ObstacleMiddle = 10; ///< a hit moving obstacle moves itself here
    static constexpr int ObstacleBottom = 13;

    static inline const std::vector<std::string> petNameList = {"Ostrich", "Elephant", "Zebra", "Ox",    "Tortoise",
                                                                "Sheep",   "Rabbit",   "Hog",   "Donkey"};
    static inline const std::vector<std::string> riderNameList = {
        "None", "Cowboy", "Flash", "MagicBlack", "MagicRed", "Miner", "Luffy", "Witcher", "SnapBack", "Captain"};
    static inline const std::vector<std::string> ThemeNameList = {"WildWestTown", "Beach", "Forest"};

    /// Indexed by a bot's skill level iqLevel (0..4).
    static inline const std::array<BotInfo, 5> BotInfoList = {
        BotInfo(0.3f, 0.1f), BotInfo(0.2f, 0.3f), BotInfo(0.f, 0.5f), BotInfo(0.f, 0.7f), BotInfo(0.f, 0.99f)};

    static constexpr engine::Color ColorFromRgb(uint32_t rgb) { return ColorFromRgb24(rgb); }
    static constexpr engine::Color PlayerSkinColor = ColorFromRgb24(0xB7B7B7);
    static constexpr std::array<engine::Color, 8> BotSkinColorList = {
        ColorFromRgb24(0xFF5537), ColorFromRgb24(0xD48800), ColorFromRgb24(0xCDC132), ColorFromRgb24(0x56D256),
        ColorFromRgb24(0x9B54CD), ColorFromRgb24(0x4DA8D2), ColorFromRgb24(0xFF92FF), ColorFromRgb24(0x3F0D04)};

    /// Skin colour of bot number i of a level (from 0); the ninth and later share the last.
    static engine::Color BotSkinColor(int i);
    /// Row of BotInfoList for a skill level from content: out of 0..4 is logged and clamped.
    static const BotInfo& GetBotInfo(int iqLevel, const std::string& source = "");
};

/// Collision layers of the race scene, each with its bit mask.
struct Layers
{
    static constexpr int Default = 0;
    static constexpr int TransparentFX = 1;
    static constexpr int Ignore_Raycast = 2;
    static constexpr int Water = 4;
    static constexpr int UI = 5;
    static constexpr int Gameplay = 8;
    static constexpr int Player = 9;
    static constexpr int ObstacleMiddle = 10;
    static constexpr int PlayerTrigger = 11;
    static constexpr int ObstacleTop = 12;
    static constexpr int ObstacleBottom = 13;
    static constexpr int ExploderMiddle = 14;
    static constexpr int ExplodeTop = 15;
    static constexpr int ExploderBottom = 16;
    static constexpr int DynamicObstacle = 17;
    static constexpr int Hole = 18;
    static constexpr int Enemy = 19;
    static constexpr int Background = 20;

    static constexpr int DefaultMask = 1 << Default;
    static constexpr int TransparentFXMask = 1 << TransparentFX;
    static constexpr int Ignore_RaycastMask = 1 << Ignore_Raycast;
    static constexpr int WaterMask = 1 << Water;
    static constexpr int UIMask = 1 << UI;
    static constexpr int GameplayMask = 1 << Gameplay;
    static constexpr int PlayerMask = 1 << Player;
    static constexpr int ObstacleMiddleMask = 1 << ObstacleMiddle;
    static constexpr int PlayerTriggerMask = 1 << PlayerTrigger;
    static constexpr int ObstacleTopMask = 1 << ObstacleTop;
    static constexpr int ObstacleBottomMask = 1 << ObstacleBottom;
    static constexpr int ExploderMiddleMask = 1 << ExploderMiddle;
    static constexpr int ExplodeTopMask = 1 << ExplodeTop;
    static constexpr int ExploderBottomMask = 1 << ExploderBottom;
    static constexpr int DynamicObstacleMask = 1 << DynamicObstacle;
    static constexpr int HoleMask = 1 << Hole;
    static constexpr int EnemyMask = 1 << Enemy;
    static constexpr int BackgroundMask = 1 << Background;
};

static_assert(Layers::Player == GameConst::PlayerLayer && Layers::Enemy == GameConst::EnemyLayer);
static_assert(Layers::PlayerTrigger == GameConst::PlayerTriggerLayer);
static_assert(Layers::ObstacleMiddle == GameConst::ObstacleMiddle);

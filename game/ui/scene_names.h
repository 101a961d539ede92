#pragma once
// Screens and dialogs by identifier, and the names of their content units.
#include <array>
#include <cstdint>
#include <string>

namespace Ravo
{
enum class SceneID : int32_t
{
    GameManager = 0,
    Gameplay = 1,
    Exit = 2,
    Home = 3,
    Rate = 4,
    Result = 5,
    Settings = 6,
    Shop = 7,
    END = 8,
};

enum class SceneOpenType
{
    Single = 0,   ///< replaces all visible scenes
    Additive = 1, ///< laid over them
};

class SceneNames
{
public:
    static inline const std::string INVALID_SCENE = "InvalidScene";
    static inline const std::array<std::string, 8> ScenesNameArray = {"GameManager", "Gameplay", "Exit",     "Home",
                                                                      "Rate",        "Result",   "Settings", "Shop"};

    /// Name of a screen's unit for ids 1..7; "InvalidScene" otherwise.
    static const std::string& GetSceneName(SceneID scene);
};

class ExtentionHelpers
{
public:
    static const std::string& GetName(SceneID scene) { return SceneNames::GetSceneName(scene); }
};
} // namespace Ravo

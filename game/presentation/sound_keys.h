#pragma once
// Keys of the game's sound clips (files assets/Audio/<key>.wav, made by tools/gen_sounds.cpp).
namespace SoundKeys
{
inline constexpr const char* Success = "success";      ///< the player's runner crosses the finish line
inline constexpr const char* Aim = "aim";              ///< the player starts to aim
inline constexpr const char* Jump = "jump";            ///< the player's runner leaps
inline constexpr const char* HighJump = "high_jump";   ///< a high jump takes off
inline constexpr const char* Land = "land";            ///< the player's runner touches down
inline constexpr const char* Hit = "hit";              ///< the player's runner hits an obstacle
inline constexpr const char* Fall = "fall";            ///< the player's runner drops into a hole
inline constexpr const char* Burst = "burst";          ///< a wall or crates burst under the player's runner
inline constexpr const char* Pickup = "pickup";        ///< a power-up box is taken
inline constexpr const char* Nitro = "nitro";          ///< a nitro boost starts
inline constexpr const char* NitroEnd = "nitro_end";   ///< a nitro boost runs out
inline constexpr const char* Overtake = "overtake";    ///< the player passes a bot
inline constexpr const char* Overtaken = "overtaken";  ///< a bot passes the player
inline constexpr const char* Result1st = "result_1st"; ///< the result screen of a win
inline constexpr const char* Result2nd = "result_2nd";
inline constexpr const char* Result3rd = "result_3rd";
inline constexpr const char* ResultLose = "result_lose"; ///< fourth place or worse
inline constexpr const char* Click = "click";            ///< a button, toggle or drop-down is clicked
inline constexpr const char* PopupOpen = "popup_open";   ///< a dialog opens
inline constexpr const char* PopupClose = "popup_close"; ///< a dialog closes
// Music loops, one per theme.
inline constexpr const char* MusicWildWest = "music_wildwest";
inline constexpr const char* MusicBeach = "music_beach";
inline constexpr const char* MusicForest = "music_forest";
} // namespace SoundKeys

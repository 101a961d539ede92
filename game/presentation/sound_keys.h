#pragma once
// Keys of the game's sound clips (files assets/Audio/<key>.wav).
namespace SoundKeys
{
inline constexpr const char* Success = "success"; ///< the race is won
inline constexpr const char* Jump = "jump";       ///< a runner leaps
inline constexpr const char* Land = "land";       ///< a runner touches down
inline constexpr const char* Hit = "hit";         ///< a runner hits an obstacle
inline constexpr const char* Pickup = "pickup";   ///< a power-up box is taken
inline constexpr const char* Click = "click";     ///< a button is pressed
inline constexpr const char* Nitro = "nitro";     ///< a nitro boost starts
} // namespace SoundKeys

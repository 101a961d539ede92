#pragma once
// Angle helpers of the game.
namespace Ravo
{
class MathUtils
{
public:
    /// The angle in degrees brought into 0..360 by whole turns (360 itself stays 360;
    /// -30 gives 330, 720 gives 360, 725 gives 5).
    static float Clamp360(float angle);
};
} // namespace Ravo

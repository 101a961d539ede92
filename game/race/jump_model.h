#pragma once
// The one ballistic model every jump follows: start speed v0 at an angle, gravity 20,
// landing at the take-off height. Single precision throughout, in a fixed order of terms,
// so every caller (aim preview, jump playback, bots, falls) agrees to the last bit.
#include "engine/core/math.h"

/// Played-duration factors by angle band (the race controller's tuning values).
struct JumpFactors
{
    float low = 1.3f;  ///< angle <= 40
    float mid = 0.9f;  ///< 40 < angle <= 60
    float high = 0.7f; ///< angle > 60
};

namespace JumpModel
{
constexpr float DegToRad = 0.017453292f; ///< pi / 180 in single precision
constexpr int lineLOD = 10;              ///< preview points per second of flight
constexpr int MaxPreviewPoints = 20;
constexpr float PreviewTimeOffset = 0.1f; ///< s: the first preview point lies this far into the flight

/// Offset (x along the track, y up) from the take-off point after t seconds of model time.
engine::Vector2 Position(float angle, float v0, float t);
engine::Vector2 Velocity(float angle, float v0, float t);
/// Apex height above the take-off.
float ApexHeight(float angle, float v0);
/// Model seconds until the runner is startH below its take-off height.
float FlightTime(float angle, float v0, float startH);
/// Seconds of scaled time over which a flight of jumpTime model seconds is played.
float PlayedDuration(float angle, float jumpTime, const JumpFactors& factors);
/// Preview points for a flight, before the cap: jumpTime x lineLOD rounded half to even.
int PreviewPointsUncapped(float jumpTime);
/// Points the preview line gets (capped at MaxPreviewPoints).
int PreviewPointCount(float jumpTime);
/// Model time of preview point i of m: 0.1 s in, evenly spread to 0.1 s past the landing.
float PreviewPointTime(int i, int m, float jumpTime);
/// Round half to even, whatever the floating-point rounding mode.
int RoundHalfToEven(float v);
} // namespace JumpModel

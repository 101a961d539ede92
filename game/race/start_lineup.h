#pragma once
// The start line as the home screen's camera sees it: no bot may stand between the camera and the
// player's runner, hiding it. Such a bot moves to the lane beyond the player (seen behind it), or,
// when that lane is taken there, back along its own lane until the player is in sight.
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

class Character;

namespace StartLineup
{
/// Moves the bots that would hide the player from a camera standing at cameraGround (world x and
/// z; it looks along +x); returns how many moved.
int KeepPlayerInSight(const std::vector<engine::Ref<Character>>& runners, const Character& player,
                      engine::Vector2 cameraGround);
/// The x range of a lane (world z) in which a runner hides the player from the camera.
engine::Vector2 HidingRange(const Character& player, engine::Vector2 cameraGround, float laneZ);
} // namespace StartLineup

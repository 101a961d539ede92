#include "game/race/start_lineup.h"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"
#include "game/race/character.h"
#include "game/race/game_const.h"

namespace StartLineup
{
namespace
{
constexpr float kClearance = 1; ///< units kept between a moved bot and the range it left

Lane LaneOf(float z) { return z > 1 ? Lane::Top : z < -1 ? Lane::Bot : Lane::Mid; }

/// A runner of the lane (other than skip) whose body reaches within a runner's length of x.
bool LaneTaken(const std::vector<engine::Ref<Character>>& runners, const Character* skip, float laneZ, float x)
{
    for (const engine::Ref<Character>& ref : runners) {
        const Character* c = ref.Get();
        if (!c || c == skip) continue;
        const engine::Vector3 p = c->transform().Position();
        if (std::abs(p.z - laneZ) < 1 && std::abs(p.x - x) < 2 * Character::radius + kClearance) return true;
    }
    return false;
}
} // namespace

engine::Vector2 HidingRange(const Character& player, engine::Vector2 cameraGround, float laneZ)
{
    const engine::Vector3 p = player.transform().Position();
    const float span = p.z - cameraGround.y;
    if (std::abs(span) < 1e-3f) return {0, 0};
    // Where the sight lines to the player's front and back cross the lane, widened by a body.
    const float t = (laneZ - cameraGround.y) / span;
    if (!(t > 0 && t < 1)) return {0, 0}; // the lane is not between the camera and the player
    const auto cross = [&](float x) { return cameraGround.x + t * (x - cameraGround.x); };
    return {cross(p.x - Character::radius) - Character::radius, cross(p.x + Character::radius) + Character::radius};
}

int KeepPlayerInSight(const std::vector<engine::Ref<Character>>& runners, const Character& player,
                      engine::Vector2 cameraGround)
{
    const engine::Vector3 p = player.transform().Position();
    // The lane on the far side of the player from the camera.
    const float farZ = p.z + (p.z >= cameraGround.y ? 1.f : -1.f) * static_cast<float>(GameConst::LandWidth);
    int moved = 0;
    for (const engine::Ref<Character>& ref : runners) {
        Character* c = ref.Get();
        if (!c || c == &player) continue;
        engine::Transform& t = c->transform();
        engine::Vector3 at = t.Position();
        const engine::Vector2 hide = HidingRange(player, cameraGround, at.z);
        if (!(at.x > hide.x && at.x < hide.y)) continue;
        if (!LaneTaken(runners, c, farZ, at.x)) {
            at.z = farZ;
        } else {
            at.x = hide.x - kClearance;
            while (LaneTaken(runners, c, at.z, at.x)) at.x -= 2 * Character::radius + kClearance;
        }
        t.SetPosition(at);
        c->lane = LaneOf(at.z);
        ++moved;
    }
    return moved;
}
} // namespace StartLineup

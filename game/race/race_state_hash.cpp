#include "game/race/race_state_hash.h"

#include <cstring>

#include "engine/core/random.h"
#include "engine/physics/rigidbody.h"
#include "game/race/character.h"
#include "game/race/gameplay.h"
#include "game/race/obstacle.h"
#include "game/race/platform.h"

namespace
{
/// splitmix64's finaliser: every input bit reaches every output bit.
uint64_t Mix(uint64_t z)
{
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

void AddVector(StateHasher& h, const engine::Vector3& v)
{
    h.Add(v.x);
    h.Add(v.y);
    h.Add(v.z);
}

void AddRunner(StateHasher& h, const Character& c)
{
    const engine::Transform& t = c.transform();
    AddVector(h, t.Position());
    const engine::Rigidbody* body = c.rb.Get();
    AddVector(h, body ? body->Velocity() : engine::Vector3{0});
    h.Add(static_cast<int>(c.GetState()));
    h.Add(c.Speed());
    h.Add(c.Angle());
    h.Add(c.FailCount());
    h.Add(static_cast<int>(c.lane));
}

void AddObstacle(StateHasher& h, const Obstacle& o)
{
    const engine::SceneObject& obj = o.gameObject();
    h.Add(obj.ActiveInHierarchy());
    h.Add(o.Visible());
    const engine::Transform& t = obj.transform();
    AddVector(h, t.Position());
    const engine::Quaternion q = t.Rotation();
    h.Add(q.w);
    h.Add(q.x);
    h.Add(q.y);
    h.Add(q.z);
    if (!obj.ActiveInHierarchy()) return;
    // Moving members, rollers and burst pieces: each body below the obstacle.
    for (const engine::Rigidbody* body : obj.GetComponentsInChildren<engine::Rigidbody>()) {
        AddVector(h, body->transform().Position());
        AddVector(h, body->Velocity());
    }
}

void AddTrackAndRandom(StateHasher& h, const ::Platform* track)
{
    if (track) {
        h.Add(track->NextObstacleIndex());
        for (const engine::Ref<Obstacle>& ref : track->AllObstacles())
            if (const Obstacle* o = ref.Get()) AddObstacle(h, *o);
    }
    // The next draw of a copy of the random source stands for its place in the sequence.
    std::mt19937_64 next = engine::Random::Engine();
    h.Add(static_cast<uint64_t>(next()));
}
} // namespace

void StateHasher::Add(uint64_t word) { h_ = Mix(h_ ^ Mix(word + 0x9E3779B97F4A7C15ull)); }

void StateHasher::Add(float v)
{
    uint32_t bits = 0; // the float's bits (memcpy, as std::bit_cast is missing from the web build's libc++)
    std::memcpy(&bits, &v, sizeof bits);
    Add(static_cast<uint64_t>(bits));
}

uint64_t RaceStateHash(const Gameplay& gp)
{
    StateHasher h;
    h.Add(gp.IsPlaying());
    h.Add(gp.IsWon());
    h.Add(static_cast<int>(gp.PowerUps()));
    for (const engine::Ref<Character>& ref : gp.Characters())
        if (const Character* c = ref.Get()) AddRunner(h, *c);
    AddTrackAndRandom(h, gp.Platform());
    return h.Value();
}

uint64_t RaceStateHash(std::span<Character* const> runners, const ::Platform* track)
{
    StateHasher h;
    for (const Character* c : runners)
        if (c) AddRunner(h, *c);
    AddTrackAndRandom(h, track);
    return h.Value();
}

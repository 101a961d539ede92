#pragma once
// One 64-bit fingerprint of a race's state in the current frame: every runner's position,
// velocity, state, speed, aim and failures, every laid obstacle's pose, visibility and loose
// bodies, the race-wide power-up, and where the random source stands. Two runs of one seed
// agree frame by frame exactly when their hashes do, so a replay or a simulation that drifts
// shows the first frame it drifts in.
//
//   StateHasher digest;
//   for (...) { race.Step(); digest.Add(RaceStateHash(*Gameplay::Instance())); }
//   digest.Value();   // one number for the whole race
#include <cstdint>
#include <span>

class Character;
class Gameplay;
class Platform;

/// The race's state now. Reads, never changes, the race (the random source included).
uint64_t RaceStateHash(const Gameplay& gameplay);
/// The same for runners and a track that no race controller holds (test worlds).
uint64_t RaceStateHash(std::span<Character* const> runners, const Platform* track);

/// An order-sensitive running hash of 64-bit words and floats (their exact bits).
class StateHasher
{
public:
    void Add(uint64_t word);
    void Add(float v);
    void Add(int v) { Add(static_cast<uint64_t>(static_cast<int64_t>(v))); }
    void Add(bool v) { Add(static_cast<uint64_t>(v ? 1 : 0)); }
    uint64_t Value() const { return h_; }

private:
    uint64_t h_ = 0x6A09E667F3BCC908ull;
};

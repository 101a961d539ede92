#pragma once
// One whole race, headless, in a world of its own: the race unit opened through the scene
// manager, the autopilot tapping the home screen and playing the player's runner through the
// real pointer, frames of 1/60 s until the finish (and the finish sequence). Used by the
// simulate tool, the benchmarks and the whole-race tests.
//
//   HeadlessRace race({.level = 7, .seed = 3, .skill = 0.9f});
//   const HeadlessRaceResult r = race.Run();   // r.place, r.finishTime, r.fails
#include <cstdint>
#include <memory>
#include <vector>

#include "game/devtools/autopilot.h"

namespace engine
{
class World;
}

struct HeadlessRaceOptions
{
    int level = 1;                ///< Profile level raced
    uint64_t seed = 1;            ///< the engine random source (the autopilot draws from its own, seeded alike)
    float skill = 0.8f;           ///< the autopilot's skill
    std::vector<int> missIndices; ///< obstacles the autopilot runs into once, on purpose
    double maxSeconds = 600;      ///< game seconds after the start before the race is given up
    /// Run on after the finish until the finish sequence has ended (about 1.5 s); otherwise
    /// stop in the frame of the finish.
    bool finishSequence = true;
    /// Silent outside services (no event files); otherwise whatever ServiceBackends holds.
    bool quietServices = true;
    /// Keep the cameras drawing (into the null renderer); off, nothing is culled or drawn.
    bool render = false;
    /// The autopilot plays; off, the pointer is the world's scripted input (tests).
    bool autopilot = true;
    /// Keep the race state hash of every frame Run steps (frameHashes, stateHash).
    bool hashFrames = false;
};

struct HeadlessRaceResult
{
    bool finished = false; ///< the player's runner crossed the finish line
    int place = 0;         ///< 1 = first
    double finishTime = 0; ///< game seconds from the start tap to the finish
    int fails = 0;         ///< the player's failures
    std::vector<int> failList;
    int obstaclesLaid = 0;
    int runners = 0;
    int64_t frames = 0; ///< frames stepped, set-up included
    /// With hashFrames: RaceStateHash after each frame Run stepped, and their running digest.
    std::vector<uint64_t> frameHashes;
    uint64_t stateHash = 0;
};

class HeadlessRace
{
public:
    static constexpr float kFrame = 1.f / 60.f;

    explicit HeadlessRace(HeadlessRaceOptions options);
    ~HeadlessRace();
    HeadlessRace(const HeadlessRace&) = delete;
    HeadlessRace& operator=(const HeadlessRace&) = delete;

    /// Builds the world and steps until the race is set up (the home screen waits). False
    /// when the race unit never arrived.
    bool SetUp();
    /// Sets up if needed, then plays to the finish (or the time limit).
    HeadlessRaceResult Run();

    engine::World& World() { return *world_; }
    Autopilot* Pilot() const { return pilot_; }
    void Step(int frames = 1);

private:
    HeadlessRaceOptions options_;
    std::unique_ptr<engine::World> world_;
    Autopilot* pilot_ = nullptr;
    bool setUp_ = false;
    int64_t frames_ = 0;
};

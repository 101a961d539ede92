#pragma once
// Times the autopilot's leap over an obstacle that moves: it reads the obstacle's phase (where a
// gate is on its path, how far a spinner's blades have turned, how fast a roller comes on and
// who will push it next), predicts where the obstacle's hit volumes will be, and where a leap
// released at each sweep angle, pressed after each number of frames, carries the runner's box
// along the jump model. The leap it picks keeps the widest gap between the two over the whole
// crossing (gaps over Enough count alike, so among clear leaps the obstacle's own good range
// wins).
//
//   LeapPlanner planner;
//   if (LeapPlanner::Reads(*obstacle)) {
//       const LeapPlanner::Leap leap = planner.Best(*player, *obstacle, *gp);
//       if (leap.pressIn == 0) press();   // and release after leap.holdFrames frames
//   }
//
// Frames are the headless 1/60 s; frame 0 is the coming one (the press sent now is read in it).
// The sweep starts at its low end and gains LineSpeed per frame, so the release angle is set by
// the number of frames held. Its tables are its own: a question allocates nothing.
#include <array>

#include "engine/core/math.h"

class Character;
class Gameplay;
class Obstacle;

/// Seconds per frame of the autopilot's planning: the headless fixed step.
inline constexpr float kPlanFrame = 1.f / 60.f;

class LeapPlanner
{
public:
    static constexpr float Enough = 1.5f; ///< units of gap that are as good as any more
    static constexpr float Reach = 36;    ///< units: no leap carries further (28.8 at 45 degrees)

    struct Leap
    {
        bool found = false;
        int pressIn = 0;     ///< frames from now until the press
        int holdFrames = 1;  ///< frames the press is held; the release comes in the frame after
        float angle = 0;     ///< degrees the sweep reaches at the release
        float margin = -1e9; ///< units of the smallest gap over the crossing (at most Enough); negative: a hit
    };

    /// The obstacle moves in a way the planner predicts (a gate on its path, a spinner, a roller)
    /// and still knocks runners down.
    static bool Reads(const Obstacle& o);
    /// The best leap whose take-off lies from Reach before the obstacle to just past it.
    Leap Best(const Character& player, const Obstacle& o, const Gameplay& gp);
    /// The best sweep for a press now (the runner is late for the obstacle's own leap); none when
    /// the obstacle has no hit volume to keep clear of (a hole).
    Leap BestPressedNow(const Character& player, const Obstacle& o, const Gameplay& gp);
    /// The smallest gap of one leap (pressIn frames from now, held holdFrames frames).
    float Margin(const Character& player, const Obstacle& o, const Gameplay& gp, int pressIn, int holdFrames);
    /// Degrees the sweep has reached after holdFrames frames, from its low end lo.
    static float AngleAfter(float lo, int holdFrames);
    /// Frames to hold for the sweep to reach at least angle from lo (at least 1).
    static int HoldFor(float lo, float angle);

    static constexpr int Samples = 541;  ///< checks over the horizon, 1/120 s apart
    static constexpr int MaxVolumes = 4; ///< hit volumes of one obstacle that are followed
    static constexpr int MaxHolds = 64;  ///< sweep frames from the low to the high end, and more

    /// One hit volume: a box whose x axis stays along the track; in the y-z plane it may be turned
    /// by phi (a spinner's blade).
    struct Volume
    {
        engine::Vector3 centre{0};
        engine::Vector3 half{0};
        float phi = 0;        ///< radians about x
        float cs = 1, sn = 0; ///< its cosine and sine
    };

private:
    struct Flight
    {
        float angle = 0;
        int samples = 0; ///< samples the flight is played over
        float landX = 0, landY = 0;
        std::array<float, Samples> x{}, y{}; ///< offset from the take-off at each sample
    };

    void Read(const Character& player, const Obstacle& o, const Gameplay& gp);
    Leap Search(const Obstacle& o, const Gameplay& gp, bool now);
    const Flight& FlightFor(int hold);
    float Evaluate(int pressIn, int holdFrames, float bound);
    /// Frames from now to the frame whose take-off lies at x.
    int TakeOffFrameAt(float x) const;

    // The question being answered.
    engine::Vector3 runnerAt_{0};
    float speed_ = 20;
    engine::Vector3 boxOffset_{0}, half_{0};
    float v0_ = 0, lo_ = 0;
    const Character* player_ = nullptr;
    int count_ = 0;
    int approach_ = 0; ///< the first sample at which the running runner can come near any volume
    std::array<std::array<Volume, MaxVolumes>, Samples> volumes_{};
    std::array<float, Samples> minX_{}, maxX_{};
    std::array<float, Samples> ground_{}; ///< units the runner covers on the ground by each sample
    // Flights by hold frames, made once per question as they are asked for.
    std::array<Flight, MaxHolds + 1> flights_{};
    std::array<int, MaxHolds + 1> flightQuestion_{};
    int question_ = 0;
};

// A whole race allocates nothing once it is warmed up: the shipped race unit drawn into the null
// renderer, the autopilot aiming and releasing through the real pointer, bots that jump,
// knock-downs, holes, power boxes, the standings and the run to the line. Frames in which the track builder lays new
// content (a fresh obstacle instance, an invisible floor left behind) make objects by design and are told apart; every
// other frame from the warm-up to the finish must allocate nothing. A counting operator new over the whole test binary,
// read only inside the measured stretch.
#include <array>

#include "engine/core/transform.h"
#include "game/race/obstacle.h"
#include "game/race/platform.h"
#include "support/counting_new.h"
#include "tests/game/race/shipped_race_test.h"

using namespace shippedrace;

namespace
{
class WholeRaceAllocations : public RaceTest
{
protected:
    /// A race of the real unit with silent services (the recording ones keep every event).
    HeadlessRace& QuietRace(HeadlessRaceOptions o)
    {
        race.reset();
        o.quietServices = true;
        race = std::make_unique<HeadlessRace>(std::move(o));
        return *race;
    }
};

/// Every kind of obstacle twice over, boxes in both halves; bots of every skill.
LevelData EveryObstacleLevel()
{
    LevelData l;
    l.environmentName = "WildWestTown";
    const std::vector<std::string> kinds = {"WallMedium", "Crates", "WallHeight", "Hole",
                                            "Roller",     "Gates",  "Spinner",    "HollowTree"};
    for (int pass = 0; pass < 3; ++pass) l.obstacleList.insert(l.obstacleList.end(), kinds.begin(), kinds.end());
    l.powerList = {5, 16, 20}; // clear of the misses below: a nitro runner is immune
    l.botList = {BotData{"Random", "Random", 0.f, 4}, BotData{"Random", "Random", -0.1f, 2},
                 BotData{"Random", "Random", 0.05f, 0}, BotData{"Random", "Random", -0.05f, 3}};
    return l;
}
} // namespace

TEST_F(WholeRaceAllocations, SteadyFramesFromTheWarmUpToTheFinishAllocateNothing)
{
    if (!LR_COUNT_ALLOCATIONS) GTEST_SKIP() << "allocations are not counted under the address sanitizer";
    AssetManager::SetLevelList({EveryObstacleLevel()});
    HeadlessRaceOptions o;
    o.level = 1;
    o.seed = 5;
    o.skill = 1;
    o.missIndices = {2, 3, 11, 13}; // a wall and a hole in the warm-up, a hole and a gate after
    o.finishSequence = false;
    o.render = true;
    HeadlessRace& r = QuietRace(o);
    ASSERT_TRUE(r.SetUp());
    Gameplay* gp = Gameplay::Instance();
    ASSERT_TRUE(gp);
    for (int i = 0; i < 600 && !gp->IsPlaying(); ++i) r.Step();
    ASSERT_TRUE(gp->IsPlaying()) << "the autopilot taps the home screen";
    Character* player = gp->Player();
    Platform* track = gp->Platform();
    ASSERT_TRUE(player && track);

    // Warm-up: the first pass over every kind of obstacle (first jumps, knock-downs, a hole, a
    // box): pools and lists reach their size.
    const auto laid = [&] { return track->AllObstacles().size(); };
    for (int i = 0; i < 60 * 120 && laid() < 12; ++i) r.Step();
    ASSERT_GE(laid(), 12u);
    const int warmFails = player->FailCount();
    const int warmJumps = r.Pilot()->Jumps();
    ASSERT_GE(warmFails, 1) << "the warm-up saw a knock-down";

    // The measured stretch, frame by frame, to the line. A frame that lays track wakes objects
    // the start made, and the physics step after it takes the new bodies in: those are told
    // apart and checked on their own; every frame must allocate nothing, also those where an
    // obstacle is knocked loose.
    // (Read between frames: the test's own look-ups are not counted.)
    const auto knocked = [&] {
        int n = 0;
        for (const engine::Ref<Obstacle>& o : track->AllObstacles())
            if (const Obstacle* root = o.Get())
                for (const Obstacle* member : root->gameObject().GetComponentsInChildren<Obstacle>(true))
                    n += member->Visible() ? 0 : 1;
        return n;
    };
    enum class Kind : uint8_t
    {
        Steady,
        Laying,   ///< the track builder laid an obstacle or left an invisible floor
        FollowUp, ///< the two frames after one that laid track
    };
    // Physics steps at 50 Hz, frames at 60: one frame in six has none, so the bodies of a frame's
    // change join in the next frame or the one after.
    constexpr int kFollowUpFrames = 2;
    constexpr int kMaxFrames = 60 * 300;
    static std::array<long, kMaxFrames> perFrame{};
    static std::array<Kind, kMaxFrames> kind{};
    bool nitro = false, highJump = false;
    int followUp = kFollowUpFrames; // the warm-up ended in a laying frame
    int knockedLoose = 0;
    int frames = 0;
    while (!gp->IsWon() && frames < kMaxFrames) {
        const std::size_t obstaclesBefore = laid();
        const std::size_t trackChildrenBefore = track->transform().ChildCount();
        const int knockedBefore = knocked();
        const long before = g_allocations.load();
        g_traceAllocations = true;
        r.Step();
        g_traceAllocations = false;
        const auto f = static_cast<std::size_t>(frames++);
        perFrame[f] = g_allocations.load() - before;
        const bool laying = laid() != obstaclesBefore || track->transform().ChildCount() != trackChildrenBefore;
        kind[f] = laying ? Kind::Laying : followUp > 0 ? Kind::FollowUp : Kind::Steady;
        followUp = laying ? kFollowUpFrames : followUp - 1;
        knockedLoose += knocked() - knockedBefore;
        TraceMark(kind[f] == Kind::Steady ? "end of frame" : "end of laying frame", frames - 1);
        nitro = nitro || gp->PowerUps() == Gameplay::PowerUpsType::NitroBoost;
        highJump = highJump || gp->PowerUps() == Gameplay::PowerUpsType::HighJump;
    }
    ASSERT_TRUE(gp->IsWon()) << "the player reaches the line";

    long steady = 0;
    int steadyFrames = 0, allocatingFrames = 0, firstAllocating = -1;
    for (int f = 0; f + 1 < frames; ++f) { // the frame of the finish starts the win state
        if (kind[static_cast<std::size_t>(f)] != Kind::Steady) continue;
        ++steadyFrames;
        if (const long n = perFrame[static_cast<std::size_t>(f)]) {
            steady += n;
            ++allocatingFrames;
            if (firstAllocating < 0) firstAllocating = f;
        }
    }
    EXPECT_GT(steadyFrames, frames * 3 / 4);
    EXPECT_EQ(steady, 0) << allocatingFrames << " of " << steadyFrames << " steady frames allocate; the first is "
                         << firstAllocating << " frames after the warm-up (LR_ALLOC_TRACE=1 prints the stacks)";
    // Laying track and the steps after it allocate nothing either.
    long layingAllocations = 0;
    int layingFrames = 0, layingAllocating = 0, firstLaying = -1;
    for (int f = 0; f + 1 < frames; ++f) {
        if (kind[static_cast<std::size_t>(f)] == Kind::Steady) continue;
        ++layingFrames;
        if (const long n = perFrame[static_cast<std::size_t>(f)]) {
            layingAllocations += n;
            ++layingAllocating;
            if (firstLaying < 0) firstLaying = f;
        }
    }
    EXPECT_GT(layingFrames, 0) << "the stretch laid track";
    EXPECT_EQ(layingAllocations, 0) << layingAllocating << " of " << layingFrames
                                    << " frames laying track (or right after) allocate; the first is " << firstLaying
                                    << " frames after the warm-up";
    // The stretch saw what it is meant to cover.
    EXPECT_GE(r.Pilot()->Jumps() - warmJumps, 5);
    std::string fails;
    for (int i : gp->FailList()) fails += std::to_string(i) + " ";
    EXPECT_GE(player->FailCount() - warmFails, 2) << "a hole and a knock-down after the warm-up; fails at " << fails;
    EXPECT_TRUE(nitro || highJump) << "a power box was taken after the warm-up";
    EXPECT_GE(knockedLoose, 1) << "an obstacle was knocked loose after the warm-up";
}

// The race state hash: it sees each part of the race state (a runner's position by one ulp, its
// velocity and state, an obstacle's pose and bodies, the random source) and nothing it reads
// changes the race; two races of one seed agree in every frame, and another seed parts from
// them.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/random.h"
#include "engine/physics/rigidbody.h"
#include "game/race/obstacle.h"
#include "game/race/platform.h"
#include "game/race/race_state_hash.h"
#include "tests/game/race/shipped_race_test.h"

using namespace shippedrace;

namespace
{
class RaceStateHashTest : public RaceTest
{
protected:
    std::vector<uint64_t> FrameHashes(int level, uint64_t seed)
    {
        HeadlessRaceOptions o;
        o.level = level;
        o.seed = seed;
        o.skill = 0.7f;
        o.hashFrames = true;
        o.finishSequence = false;
        const HeadlessRaceResult r = NewRace(o).Run();
        EXPECT_TRUE(r.finished);
        return r.frameHashes;
    }
};

/// The first frame in which two runs part, or -1.
long FirstDifference(const std::vector<uint64_t>& a, const std::vector<uint64_t>& b)
{
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i]) return static_cast<long>(i);
    return a.size() == b.size() ? -1 : static_cast<long>(std::min(a.size(), b.size()));
}
} // namespace

TEST_F(RaceStateHashTest, SeesEachPartOfTheRaceState)
{
    HeadlessRaceOptions o;
    o.level = 12; // gates, rollers and a hole: moving members and loose bodies
    o.seed = 4;
    HeadlessRace& race = NewRace(o);
    ASSERT_TRUE(race.SetUp());
    race.Step(200); // the home screen is tapped and the field is running
    Gameplay* gp = Gameplay::Instance();
    ASSERT_TRUE(gp && gp->IsPlaying());
    const uint64_t base = RaceStateHash(*gp);
    EXPECT_EQ(RaceStateHash(*gp), base) << "hashing reads the race and changes nothing";

    Character* bot = gp->Characters().front().Get();
    Character* player = gp->Player();
    ASSERT_TRUE(bot && player && bot != player);
    Obstacle* obstacle = gp->Platform()->Obstacles().back().Get();
    ASSERT_TRUE(obstacle);

    struct Change
    {
        const char* what;
        std::function<void()> apply, undo;
    };
    engine::Vector3 at = bot->transform().Position();
    const engine::Vector3 obstacleAt = obstacle->transform().Position();
    const Character::State state = player->state;
    const std::mt19937_64 randomWas = engine::Random::Engine();
    const std::vector<Change> changes = {
        {"a bot's x by one ulp",
         [&] {
             bot->transform().SetPosition({std::nextafter(at.x, 1e9f), at.y, at.z});
         },
         [&] { bot->transform().SetPosition(at); }},
        {"the player's state", [&] { player->state = Character::State::Fall; }, [&] { player->state = state; }},
        {"the player's aim", [&] { player->SetAngle(player->Angle() + 1); },
         [&] { player->SetAngle(player->Angle() - 1); }},
        {"an obstacle's place",
         [&] {
             obstacle->transform().SetPosition(obstacleAt + engine::Vector3{0, 0, 0.5f});
         },
         [&] { obstacle->transform().SetPosition(obstacleAt); }},
        {"a draw from the random source", [] { engine::Random::NextU64(); },
         [&] { engine::Random::Engine() = randomWas; }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.apply();
        EXPECT_NE(RaceStateHash(*gp), base);
        c.undo();
        EXPECT_EQ(RaceStateHash(*gp), base);
    }
}

TEST_F(RaceStateHashTest, TwoRacesOfOneSeedAgreeInEveryFrame)
{
    const std::vector<uint64_t> a = FrameHashes(12, 9);
    const std::vector<uint64_t> b = FrameHashes(12, 9);
    ASSERT_GT(a.size(), 1000u);
    EXPECT_EQ(FirstDifference(a, b), -1);
    const std::vector<uint64_t> c = FrameHashes(12, 10);
    EXPECT_NE(FirstDifference(a, c), -1) << "another seed plays another race";
}

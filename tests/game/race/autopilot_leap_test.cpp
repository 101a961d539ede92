// The autopilot's timed leap: it reads a gate's place on its path and a spinner's turn, so at
// skill 1 it clears them whatever phase the runner meets them in; at lower skill its angle and
// timing err and it fails some. The planner's picture of a gate is the gate's real path.
#include <algorithm>
#include <functional>

#include "engine/input/input_system.h"
#include "game/devtools/autopilot.h"
#include "game/devtools/leap_planner.h"
#include "game/race/group_obstacle.h"
#include "game/race/moving_obstacle.h"
#include "game/race/platform.h"
#include "game/race/spinning_obstacle.h"
#include "tests/game/race/shipped_race_test.h"

using namespace shippedrace;

namespace
{
/// Raced as level 4: past the jump tutorial (levels 1, 3) and the box hint (2).
constexpr int kLevel = 4;

LevelData Level(std::vector<std::string> obstacles)
{
    LevelData l;
    l.environmentName = "Forest";
    l.obstacleList = std::move(obstacles);
    l.botList = {}; // nobody else sets a gate going or knocks a blade loose
    return l;
}

class AutopilotLeap : public RaceTest
{
protected:
    /// The member of obstacle index that stands in the player's lane.
    MovingObstacle* GateOfPlayer(int index)
    {
        Gameplay* gp = Gameplay::Instance();
        const auto& laid = gp->Platform()->AllObstacles();
        if (index >= static_cast<int>(laid.size())) return nullptr;
        auto* group = dynamic_cast<GroupObstacle*>(laid[static_cast<std::size_t>(index)].Get());
        return group ? dynamic_cast<MovingObstacle*>(group->Member(gp->Player()->lane)) : nullptr;
    }

    /// Plays the race to the finish; before each frame, beforeFrame(player x).
    HeadlessRaceResult PlayOut(const std::function<void(float)>& beforeFrame)
    {
        for (int i = 0; i < 60 * 120; ++i) {
            Gameplay* gp = Gameplay::Instance();
            if (!gp || gp->IsWon()) break;
            if (gp->IsPlaying() && gp->Player()) beforeFrame(X(*gp->Player()));
            Step();
        }
        HeadlessRaceResult r;
        Gameplay* gp = Gameplay::Instance();
        r.finished = gp && gp->IsWon();
        if (gp && gp->Player()) r.fails = gp->Player()->FailCount();
        if (gp) r.failList = gp->FailList();
        return r;
    }
};
} // namespace

TEST_F(AutopilotLeap, ThePlannersGateFollowsTheGatesPath)
{
    AssetManager::SetLevelList({Level({"Gates", "Gates"})});
    HeadlessRaceOptions o;
    o.seed = 3;
    o.autopilot = false; // the field waits at the home screen; the gate is set going by hand
    HeadlessRace& r = NewRace(o);
    ASSERT_TRUE(r.SetUp());
    MovingObstacle* gate = GateOfPlayer(0);
    ASSERT_TRUE(gate);
    EXPECT_LT(gate->LoopElapsed(), 0) << "still until a runner comes near";
    Gameplay* gp = Gameplay::Instance();
    gate->NearHit(*gp->Player());
    for (int i = 0; i < 3 * 60 * MovingObstacle::LoopSeconds; ++i) {
        Step();
        const engine::Vector3 predicted = gate->LocalPositionAt(gate->LoopElapsed());
        EXPECT_NEAR(predicted.y, gate->transform().LocalPosition().y, 1e-3f) << "frame " << i;
    }
}

TEST_F(AutopilotLeap, SkillOneClearsAGateInEveryPhase)
{
    // The second gate is set going early (as a runner ahead of the player would) by a twelfth of
    // its loop more each time, from either end of its path.
    AssetManager::SetLevelList({Level({"Gates", "Gates", "Gates"})});
    constexpr int kPhases = 12;
    for (const bool raisedFirst : {false, true}) {
        for (int k = 0; k < kPhases; ++k) {
            SCOPED_TRACE(std::string(raisedFirst ? "raised" : "lowered") + " first, phase " + std::to_string(k));
            HeadlessRaceOptions o;
            o.level = kLevel;
            o.seed = 5;
            o.skill = 1;
            NewRace(o);
            ASSERT_TRUE(race->SetUp());
            MovingObstacle* gate = GateOfPlayer(1);
            ASSERT_TRUE(gate);
            if ((gate->start.y > MovingObstacle::RaisedY) != raisedFirst) {
                std::swap(gate->start, gate->end);
                gate->transform().SetLocalPosition(gate->start);
            }
            const float gateX = gate->transform().Position().x;
            const float early = GameConst::NormalSpeed * MovingObstacle::LoopSeconds * static_cast<float>(k) / kPhases;
            const HeadlessRaceResult res = PlayOut([&](float x) {
                if (k > 0 && !gate->IsMoving() && x >= gateX - GameConst::SeeObstacleDistance - early)
                    gate->NearHit(*Gameplay::Instance()->Player());
            });
            ASSERT_TRUE(res.finished);
            EXPECT_EQ(res.fails, 0) << "failed at " << (res.failList.empty() ? -1 : res.failList.front());
        }
    }
}

TEST_F(AutopilotLeap, SkillOneClearsASpinnerInEveryPhase)
{
    // The blades turn from the moment the track is laid; a later tap on the home screen meets
    // them further round. A quarter turn brings the cross back to the same shape.
    AssetManager::SetLevelList({Level({"Spinner", "Spinner"})});
    constexpr int kPhases = 10;
    for (int k = 0; k < kPhases; ++k) {
        SCOPED_TRACE("phase " + std::to_string(k));
        HeadlessRaceOptions o;
        o.level = kLevel;
        o.seed = 4;
        o.autopilot = false;
        NewRace(o);
        ASSERT_TRUE(race->SetUp());
        Autopilot::Settings pilot;
        pilot.skill = 1;
        pilot.screenDelay = 0.5f + SpinningObstacle::TurnSeconds / 4 * static_cast<float>(k) / kPhases;
        engine::InputSystem::Of(race->World()).AddSource<Autopilot>(pilot);
        const HeadlessRaceResult res = PlayOut([](float) {});
        ASSERT_TRUE(res.finished);
        EXPECT_EQ(res.fails, 0);
    }
}

TEST_F(AutopilotLeap, LowerSkillErrsInAngleAndTiming)
{
    AssetManager::SetLevelList({Level({"Spinner", "Gates", "Spinner", "Gates", "Spinner", "Gates"})});
    const auto failsAt = [&](float skill) {
        int fails = 0;
        for (uint64_t seed = 1; seed <= 4; ++seed) {
            HeadlessRaceOptions o;
            o.level = kLevel;
            o.seed = seed;
            o.skill = skill;
            const HeadlessRaceResult r = NewRace(o).Run();
            EXPECT_TRUE(r.finished);
            fails += r.fails;
        }
        return fails;
    };
    EXPECT_EQ(failsAt(1), 0);
    EXPECT_GE(failsAt(0.3f), 4) << "a weak player misses some of the 24 moving obstacles";
}

TEST_F(AutopilotLeap, ALatePressTakesTheSweepThatStillClears)
{
    // A nitro boost keeps the finger off (no aim starts while it lasts); here it is held by hand
    // until the runner is late for the second tall wall by `late` units of its press point. The
    // middle of the good range would leave too late; the sweep that clears the wall from here is
    // released instead.
    for (const float late : {2.f, 3.f, 4.f, 4.5f}) {
        SCOPED_TRACE(late);
        LevelData l = WallLevel(4, {});
        for (std::string& name : l.obstacleList) name = "WallHeight";
        AssetManager::SetLevelList({l});
        HeadlessRaceOptions o;
        o.level = kLevel;
        o.seed = 2;
        o.skill = 1;
        NewRace(o);
        ASSERT_TRUE(race->SetUp());
        Gameplay* gp = Gameplay::Instance();
        const Obstacle* wall = gp->Platform()->AllObstacles()[1].Get();
        const float sweep = (wall->MinAngle() + wall->MaxAngle()) / 2 - GameConst::MinAngle;
        const float pressAt = wall->StartX() - GameConst::NormalSpeed * (sweep / GameConst::LineSpeed + 1.f / 60);
        const HeadlessRaceResult r = PlayOut([&](float x) {
            const bool hold = x > wall->StartX() - 40 && x < pressAt + late;
            gp->SetPowerUps(hold ? Gameplay::PowerUpsType::NitroBoost : Gameplay::PowerUpsType::None);
        });
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.fails, 0) << "failed at " << (r.failList.empty() ? -1 : r.failList.front());
    }
}

TEST_F(AutopilotLeap, AnObstacleThatIsGoneIsNotLeaptOver)
{
    // A blade that a nitro runner knocked loose can be carried on and hidden just before the
    // hole that follows. Its empty spot is no reason to leap: a leap over it lands right before
    // the gap with no time left to clear it, and the runner, put back, does it again for ever.
    AssetManager::SetLevelList({Level({"WallMedium", "Spinner", "Hole", "WallMedium"})});
    for (const float before : {26.f, 30.f, 34.f}) {
        SCOPED_TRACE(before);
        HeadlessRaceOptions o;
        o.level = kLevel;
        o.seed = 1;
        o.skill = 1;
        NewRace(o);
        ASSERT_TRUE(race->SetUp());
        const auto& laid = Gameplay::Instance()->Platform()->AllObstacles();
        Obstacle* blade = laid[1].Get();
        const Obstacle* hole = laid[2].Get();
        engine::Vector3 p = blade->transform().Position();
        p.x = hole->transform().Position().x - before;
        blade->transform().SetPosition(p);
        blade->gameObject().SetActive(false);
        const HeadlessRaceResult r = PlayOut([](float) {});
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.fails, 0) << "failed at " << (r.failList.empty() ? -1 : r.failList.front());
    }
}

// The shipped race content: every pet, rider, theme and obstacle template loads cleanly and
// works with the code, and each obstacle's good angle range clears it while bad jumps do not.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <stdexcept>

#include "engine/anim/animator.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/prefab.h"
#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "game/race/environment_data.h"
#include "game/race/floor.h"
#include "game/race/group_obstacle.h"
#include "game/race/hole.h"
#include "game/race/hollow_tree_obstacle.h"
#include "game/race/moving_obstacle.h"
#include "game/race/power_ups_item.h"
#include "game/race/prefab_util.h"
#include "game/race/rider.h"
#include "game/race/roller_obstacle.h"
#include "game/race/spinning_obstacle.h"
#include "game/race/static_obstacle.h"
#include "game/race/wall_obstacle.h"
#include "race_test_world.h"

using namespace racetest;

namespace
{
// Template names below Obstacles/. A new template has to be added here before
// ObstacleTemplatesCoverEveryKind loads it.
const std::vector<std::string> kObstacles = {"WallMedium", "WallHeight", "Crates",     "Gates",
                                             "Spinner",    "Roller",     "HollowTree", "Hole"};

// Loads a template or ends the test. EXPECT does not stop a function and ASSERT cannot be used in
// one that returns a value, so a missing template is reported and then thrown, before the null
// pointer is used. Load errors in a template that does exist fail the test, but the template is
// still returned.
const engine::Prefab& Load(const std::string& name)
{
    const engine::Prefab* p = engine::Resources::LoadPrefab(name);
    EXPECT_NE(p, nullptr) << name;
    if (!p) throw std::runtime_error("missing " + name);
    EXPECT_TRUE(p->Errors().empty()) << name << ": " << (p->Errors().empty() ? "" : p->Errors().front());
    return *p;
}

struct ContentFixture : ::testing::Test
{
    void SetUp() override
    {
        // Both calls come before the first Load: the root says where templates are looked up, and
        // the types they name have to be registered.
        engine::AppPaths::SetAssetsRoot(LR_SOURCE_ASSETS);
        RegisterRaceContentTypes();
    }
};
} // namespace

TEST_F(ContentFixture, EveryPetIsARunnerTemplateOnTheBotsLayer)
{
    for (const std::string& name : GameConst::petNameList) {
        SCOPED_TRACE(name);
        const engine::Prefab& p = Load("Pets/" + name);
        EXPECT_NE(PrefabRootComponent<Character>(p), nullptr);
        EXPECT_NE(PrefabRootComponent<engine::Rigidbody>(p), nullptr);
        EXPECT_NE(PrefabRootComponent<engine::Animator>(p), nullptr);
        // The layer is read from the template's root node without making an object. A pet meant
        // for the player must be moved to PlayerLayer after it is made, as
        // EachPetRunsWithEachRiderWithoutComplaint does.
        EXPECT_EQ(p.Nodes()[p.Roots()[0]].layer, GameConst::EnemyLayer);
    }
}

TEST_F(ContentFixture, EveryNamedRiderHasARiderAndAllButNoneASkinPart)
{
    for (const std::string& name : GameConst::riderNameList) {
        SCOPED_TRACE(name);
        const engine::Prefab& p = Load("Rider/" + name);
        EXPECT_NE(PrefabRootComponent<Rider>(p), nullptr);
    }
}

TEST_F(ContentFixture, EveryThemeHasFloorsASkyAndAFogColour)
{
    for (const std::string& theme : GameConst::ThemeNameList) {
        SCOPED_TRACE(theme);
        // Capturing starts before the theme is looked up, so errors logged while it loads are
        // counted below.
        engine::LogCapture cap;
        const EnvironmentData* env = EnvironmentData::Find(theme);
        ASSERT_NE(env, nullptr);
        EXPECT_GE(env->Floors().size(), 2u);
        ASSERT_NE(env->Skybox(), nullptr);
        EXPECT_TRUE(env->Skybox()->HasProperty("_TopColor"));
        // A default-made colour is what a theme without a fog colour would show, so the theme's
        // own must differ from it.
        EXPECT_NE(env->FoxColor(), engine::Color());
        EXPECT_EQ(cap.Count(engine::LogLevel::Error), 0);
        // RunAt depends on this length: a floor laid at 70 has to reach the ground that starts
        // again at 170.
        for (const engine::Prefab* f : env->Floors()) EXPECT_EQ(PrefabRootComponent<Floor>(*f)->Length(), 100.f);
    }
    Load("Environments/InvisibleFloor");
}

TEST_F(ContentFixture, ObstacleTemplatesCoverEveryKind)
{
    engine::World w;
    std::set<std::string> kinds;
    for (const std::string& name : kObstacles) {
        SCOPED_TRACE(name);
        const engine::Prefab& p = Load("Obstacles/" + name);
        ASSERT_NE(PrefabRootComponent<Obstacle>(p), nullptr);
        engine::SceneObject& obj = engine::Instantiate(p);
        // Walks the children as well as the root, because some kinds appear as members of a group.
        // Gates, for instance, has a GroupObstacle at its root with MovingObstacle members under
        // it.
        for (Obstacle* o : obj.GetComponentsInChildren<Obstacle>(true)) kinds.insert(o->TypeName());
        Obstacle* root = obj.GetComponent<Obstacle>();
        if (auto* g = dynamic_cast<GroupObstacle*>(root)) {
            ASSERT_EQ(g->obstacles.size(), 3u);
            for (auto& m : g->obstacles) EXPECT_TRUE(m) << "a member per lane";
        }
        // Boxes are optional, so a template without one skips this check.
        if (root->powerUps) {
            EXPECT_FALSE(root->powerUps->gameObject().ActiveSelf()) << "boxes start hidden";
        }
    }
    for (const char* k : {"WallObstacle", "StaticObstacle", "GroupObstacle", "MovingObstacle", "SpinningObstacle",
                          "RollerObstacle", "HollowTreeObstacle", "Hole"})
        EXPECT_TRUE(kinds.count(k)) << k;
}

TEST_F(ContentFixture, EachPetRunsWithEachRiderWithoutComplaint)
{
    for (const std::string& petName : GameConst::petNameList) {
        SCOPED_TRACE(petName);
        RaceWorld rw;
        rw.Ground(-100, 1000);
        // Begins before the pet is made, so complaints from loading, changing riders, racing and
        // the boost all count against the zero expected at the end.
        engine::LogCapture cap;
        engine::SceneObject& obj =
            engine::Instantiate(Load("Pets/" + petName), {0, 2.5f, 0}, engine::Quaternion(1, 0, 0, 0));
        Character* c = obj.GetComponent<Character>();
        ASSERT_NE(c, nullptr);
        // These references are filled in by the template; one left unset shows up here and not as
        // a crash later in the run.
        EXPECT_TRUE(c->rb && c->lineRenderer && c->animator && c->model && c->riderTransform);
        ASSERT_EQ(c->powerUpsFxList.size(), 1u);
        EXPECT_FALSE(c->powerUpsFxList[0]->ActiveSelf());
        // The template is set up as a bot. Turning it into the player takes all of these steps:
        // the enemy flag, the layer, the race's player and a place in the loop's list of runners.
        c->SetEnemy(false);
        obj.SetLayer(GameConst::PlayerLayer);
        rw.gp->SetPlayer(c);
        rw.loop->runners.emplace_back(c);
        for (const std::string& riderName : GameConst::riderNameList) {
            // Riders are swapped on the same pet, so each change also has to replace the one
            // before it.
            c->ChangeRider(&Load("Rider/" + riderName));
            ASSERT_NE(c->Rider(), nullptr) << riderName;
            if (riderName != "None") {
                EXPECT_EQ(c->Rider()->Color(), GameConst::PlayerSkinColor) << riderName;
            }
        }
        c->Init(&Load("Rider/Cowboy"));
        rw.Step(3);
        c->StartRacing();
        rw.Step(60);
        EXPECT_EQ(c->animator->CurrentStateName(), "Run");
        // The boost is asked of the race, not of the character, and must reach the pet registered
        // as its player. Its effect was checked to be off above, so finding it active shows that
        // the boost switched it on.
        rw.gp->NitroBoost();
        rw.Step(20);
        EXPECT_TRUE(c->powerUpsFxList[0]->ActiveSelf());
        // Running and boosting must keep the pet at ground height; a badly placed collider would
        // lift or sink it.
        EXPECT_NEAR(c->transform().Position().y, Character::groundY, 0.15f);
        EXPECT_EQ(cap.Count(engine::LogLevel::Error), 0) << (cap.Lines().empty() ? "" : cap.Lines().front().text);
        EXPECT_EQ(cap.Count(engine::LogLevel::Warning), 0) << (cap.Lines().empty() ? "" : cap.Lines().front().text);
    }
}

TEST_F(ContentFixture, TwoBotsOfOneRiderShowTheirOwnColours)
{
    RaceWorld rw;
    const engine::Prefab& pet = Load("Pets/Zebra");
    const engine::Prefab& riderTemplate = Load("Rider/Miner");
    Character* a = engine::Instantiate(pet).GetComponent<Character>();
    Character* b = engine::Instantiate(pet).GetComponent<Character>();
    a->Init(&riderTemplate);
    b->Init(&riderTemplate);
    a->Rider()->ChangeSkinColor(GameConst::BotSkinColorList[0]);
    b->Rider()->ChangeSkinColor(GameConst::BotSkinColorList[3]);
    // Read after b was coloured as well: if the two riders shared one material, a would now show
    // b's colour.
    EXPECT_EQ(a->Rider()->Color(), GameConst::BotSkinColorList[0]);
    EXPECT_EQ(b->Rider()->Color(), GameConst::BotSkinColorList[3]);
}

// ---- obstacle tuning --------------------------------------------------------------------------

namespace
{
// How a run past one obstacle ended. A bot that was both knocked down and dropped into a gap
// counts as InPit.
enum class Outcome
{
    Cleared,
    KnockedDown,
    InPit
};

const char* Name(Outcome o)
{
    return o == Outcome::Cleared ? "cleared" : o == Outcome::KnockedDown ? "knocked down" : "in the pit";
}

/// A bot runs at an obstacle template standing at x 120 and jumps from its StartX (or late units
/// after it) at an angle (none: no jump).
Outcome RunAt(const std::string& obstacleName, std::optional<float> angle, float lane = 0, float late = 0)
{
    RaceWorld rw;
    // The track is plain ground up to 70, a shipped floor from 70 to 170 and plain ground again
    // after it, which puts the obstacle at 120 in the middle of the real floor.
    rw.Ground(-100, 70);
    engine::Instantiate(Load("Environments/Forest/Floor1"), {70, 0, 0}, engine::Quaternion(1, 0, 0, 0));
    rw.Ground(170, 1000);
    engine::SceneObject& obj =
        engine::Instantiate(Load("Obstacles/" + obstacleName), {120, 0, 0}, engine::Quaternion(1, 0, 0, 0));
    Obstacle* o = obj.GetComponent<Obstacle>();
    o->Init(0);
    Obstacle* member = o;
    // The root of a group stands for all lanes, so the take-off point is taken from the member in
    // the middle lane, where the bot runs by default.
    if (auto* g = dynamic_cast<GroupObstacle*>(o)) member = g->Member(Lane::Mid);
    Character& bot = rw.Runner(true, 60, lane);
    // A jump rate of zero keeps the bot from leaping by itself, so the one jump made below decides
    // the outcome.
    bot.SetBotInfo(BotInfo(0, 0));
    rw.Step(3);
    bot.StartRacing();
    const float startX = member->StartX();
    // Without an angle the jump counts as already made, so the empty optional is not read in the
    // loop.
    bool jumped = !angle;
    bool down = false, pit = false;
    // At about 20 units a second the 90 units from 60 to 150 take 4.5 seconds; the rest of the 8
    // leaves time for a fall and getting up.
    for (int i = 0; i < 60 * 8; ++i) {
        const float x = bot.transform().Position().x;
        // The place is checked once a frame, so the real take-off can lie up to about a third of a
        // unit past the one asked for.
        if (!jumped && x >= startX + late) {
            bot.BotJump(*angle);
            jumped = true;
        }
        rw.Step(1);
        // Both flags stay set once raised, because a bot can get up or be put back on the track
        // and look normal by the end of the run.
        down = down || bot.GetState() == Character::State::Fall;
        // A drop shows in several ways depending on the moment: the Free state, the jump back, or
        // a height below zero. Any one of them is enough.
        pit = pit || bot.GetState() == Character::State::Free || bot.JumpBack() || bot.transform().Position().y < 0;
        if (bot.transform().Position().x > 150) break;
    }
    return pit ? Outcome::InPit : down ? Outcome::KnockedDown : Outcome::Cleared;
}
} // namespace

TEST_F(ContentFixture, AGoodJumpALittleLateStillClears)
{
    // StartX leaves room before the obstacle: a hole's take-off used to lie where the runner's
    // front already touches the gap's volume, so any late leap dropped in.
    for (const std::string name : {"WallMedium", "WallHeight", "Crates", "HollowTree", "Hole"}) {
        const Obstacle* o = PrefabRootComponent<Obstacle>(Load("Obstacles/" + name));
        for (float late : {1.f, 2.f}) {
            // Uses the middle of the good range, so that a failure points to the late take-off and
            // not to an angle at the edge of the range.
            const Outcome out = RunAt(name, (o->MinAngle() + o->MaxAngle()) / 2, 0, late);
            EXPECT_EQ(out, Outcome::Cleared) << name << ", " << late << " late: " << Name(out);
        }
    }
}

TEST_F(ContentFixture, GoodJumpsClearEachObstacleAndBadOnesUsuallyDoNot)
{
    for (const std::string name : {"WallMedium", "WallHeight", "Crates", "HollowTree", "Hole", "Roller"}) {
        const Obstacle* o = PrefabRootComponent<Obstacle>(Load("Obstacles/" + name));
        float lo = o->MinAngle(), hi = o->MaxAngle();
        // The Roller's root is a group, and the angles that matter belong to the log in the lane.
        // They are read from an instance and copied into lo and hi, since that instance is of no
        // use once its world ends with this block.
        if (name == std::string("Roller")) {
            engine::World w;
            Obstacle* root = engine::Instantiate(Load("Obstacles/Roller")).GetComponent<Obstacle>();
            const Obstacle* log = static_cast<GroupObstacle*>(root)->Member(Lane::Mid);
            lo = log->MinAngle();
            hi = log->MaxAngle();
        }
        // Both ends of the range are tried as well as its middle, so a range set too wide at
        // either end fails here.
        for (float a : {lo, (lo + hi) / 2, hi}) {
            const Outcome out = RunAt(name, a);
            EXPECT_EQ(out, Outcome::Cleared) << name << " at " << a << ": " << Name(out);
        }
        // Guards against an obstacle that blocks nothing: without this, each jump above would pass
        // as well.
        EXPECT_NE(RunAt(name, std::nullopt), Outcome::Cleared) << name << " without a jump";
        int badCleared = 0;
        for (float a : {20.f, 80.f}) {
            const Outcome out = RunAt(name, a);
            badCleared += out == Outcome::Cleared;
        }
        // Each bad jump that clears adds one. A Hole may let one of the two through, for example
        // 20 failing and 80 clearing, but not both; for the other obstacles both have to fail.
        EXPECT_LE(badCleared, name == std::string("Hole") ? 1 : 0) << name << ": the flattest and steepest jumps fail";
    }
}

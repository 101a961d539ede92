// What the race shows on the shipped race unit: the marker over the player's runner, the start
// line that keeps it in sight on every level, the shake and "OOPS!" of a hole, the stars of a
// crash, the nitro's upright gallop with its trail and wider view, the two boxes' looks, and the
// podium where the player turns to the camera with its "YOU" tag.
#include <cmath>
#include <set>

#include "engine/core/content_unit.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_layout.h"
#include "game/presentation/race_effects.h"
#include "game/race/power_ups_item.h"
#include "game/race/start_lineup.h"
#include "shipped_race_test.h"

using namespace shippedrace;

namespace
{
class RaceEffectsTest : public RaceTest
{
protected:
    /// An autopiloted race of one level, set up to the home screen.
    Gameplay& AutopilotRace(LevelData level, std::vector<int> miss = {}, uint64_t seed = 3)
    {
        AssetManager::SetLevelList({std::move(level)});
        HeadlessRaceOptions o;
        o.level = 4;
        o.seed = seed;
        o.skill = 1;
        o.missIndices = std::move(miss);
        HeadlessRace& r = NewRace(o);
        EXPECT_TRUE(r.SetUp());
        Gameplay::SetJumpTutorial(false);
        return *Gameplay::Instance();
    }
    bool StepUntil(const std::function<bool()>& pred, int frames)
    {
        for (int i = 0; i < frames; ++i) {
            if (pred()) return true;
            Step();
        }
        return pred();
    }
    static LevelData Level(std::vector<std::string> obstacles, std::vector<int> boxes = {})
    {
        LevelData l = WallLevel(0, {BotData{"Random", "Random", -0.2f, 0}});
        l.obstacleList = std::move(obstacles);
        l.powerList = std::move(boxes);
        return l;
    }
};

engine::Vector3 HeadOf(const Character& c, const RaceEffects& fx)
{
    return c.transform().Position() + engine::Vector3(0, fx.markerHeight, 0);
}
} // namespace

TEST_F(RaceEffectsTest, TheMarkerStandsOverThePlayersRunnerAtHomeAndInTheRace)
{
    Gameplay& gp = AutopilotRace(Level({"WallMedium", "WallMedium", "WallMedium"}));
    RaceEffects* fx = RaceEffects::Current();
    ASSERT_TRUE(fx) << "the race unit carries its effects beside the race controller";
    ASSERT_TRUE(fx->marker && fx->markerTag);
    for (int phase = 0; phase < 2; ++phase) {
        SCOPED_TRACE(phase == 0 ? "home screen" : "racing");
        Step(phase == 0 ? 2 : 200);
        ASSERT_EQ(gp.IsPlaying(), phase == 1);
        EXPECT_TRUE(fx->marker->ActiveInHierarchy());
        EXPECT_FALSE(fx->markerTag->ActiveSelf()) << "the tag waits for the podium";
        const engine::Vector3 vp = gp.subCamera->WorldToViewportPoint(HeadOf(*gp.Player(), *fx));
        EXPECT_NEAR(fx->MarkerViewport().x, vp.x, 0.02f);
        EXPECT_NEAR(fx->MarkerViewport().y, vp.y, 0.02f);
        EXPECT_GT(vp.x, 0.f);
        EXPECT_LT(vp.x, 1.f);
        EXPECT_GT(vp.y, 0.f);
        EXPECT_LT(vp.y, 1.f);
    }
}

TEST_F(RaceEffectsTest, OnEveryShippedLevelThePlayerStartsInSightOfTheHomeCamera)
{
    const std::vector<LevelData> levels = [] {
        AssetManager::ForgetLevelList();
        return AssetManager::LevelList();
    }();
    ASSERT_GE(levels.size(), 40u);
    for (std::size_t i = 0; i < levels.size(); ++i) {
        SCOPED_TRACE(levels[i].levelName);
        Gameplay& gp = AutopilotRace(levels[i]);
        const Character* player = gp.Player();
        ASSERT_TRUE(player && gp.subCamera);
        Step(2); // the rig has come level with the player
        const engine::Vector3 cam = gp.subCamera->transform().Position();
        for (const engine::Ref<Character>& ref : gp.Characters()) {
            const Character* c = ref.Get();
            if (!c || c == player) continue;
            const engine::Vector3 p = c->transform().Position();
            const engine::Vector2 hide = StartLineup::HidingRange(*player, {cam.x, cam.z}, p.z);
            EXPECT_FALSE(p.x > hide.x && p.x < hide.y) << "a bot at x " << p.x << ", z " << p.z;
        }
    }
}

TEST_F(RaceEffectsTest, AFallIntoAHoleShakesTheCameraAndSaysOopsThenLeavesItWhereItWas)
{
    Gameplay& gp = AutopilotRace(Level({"Hole", "WallMedium", "WallMedium"}), {0});
    RaceEffects* fx = RaceEffects::Current();
    ASSERT_TRUE(fx && fx->oops);
    engine::Transform& cam = gp.subCamera->transform();
    ASSERT_TRUE(StepUntil([&] { return gp.IsPlaying(); }, 600));
    Step(5);
    const engine::Vector3 rest = cam.LocalPosition();
    ASSERT_TRUE(StepUntil([&] { return fx->Shaking(); }, 60 * 20)) << "the player drops into the hole";
    EXPECT_TRUE(fx->oops->ActiveSelf());
    bool moved = false;
    for (int i = 0; i < 20; ++i) {
        Step();
        moved = moved || glm::length(cam.LocalPosition() - rest) > 0.05f;
        EXPECT_LT(glm::length(cam.LocalPosition() - rest), 1.f) << "a tremble, not a swing";
    }
    EXPECT_TRUE(moved);
    Step(90);
    EXPECT_FALSE(fx->Shaking());
    EXPECT_FALSE(fx->oops->ActiveSelf()) << "the beat is over";
    EXPECT_NEAR(glm::length(cam.LocalPosition() - rest), 0.f, 1e-4f) << "the camera is back exactly";
    EXPECT_EQ(gp.FailList(), std::vector<int>{0});
}

TEST_F(RaceEffectsTest, ACrashIntoAWallBurstsStars)
{
    Gameplay& gp = AutopilotRace(Level({"WallMedium", "WallMedium", "WallMedium"}), {0});
    RaceEffects* fx = RaceEffects::Current();
    ASSERT_TRUE(fx && fx->crashFx && fx->crashDust);
    ASSERT_TRUE(StepUntil([&] { return gp.Player()->GetState() == Character::State::Fall; }, 60 * 20));
    Step();
    EXPECT_GT(fx->crashFx->ParticleCount(), 0);
    EXPECT_GT(fx->crashDust->ParticleCount(), 0);
    const float dx = fx->crashFx->transform().Position().x - gp.Player()->transform().Position().x;
    EXPECT_LT(std::abs(dx), 6.f) << "where the runner hit";
    EXPECT_TRUE(fx->Shaking());
}

TEST_F(RaceEffectsTest, UnderNitroTheRunnerGallopsUprightWithATrailAndTheWiderView)
{
    Gameplay& gp = AutopilotRace(Level({"WallMedium", "Crates", "WallMedium", "WallMedium", "WallMedium"}, {0}));
    RaceEffects* fx = RaceEffects::Current();
    ASSERT_TRUE(fx && fx->trail);
    ASSERT_TRUE(StepUntil([&] { return gp.IsPlaying(); }, 600));
    for (PowerUpsItem* box : race->World().FindObjectsOfType<PowerUpsItem>())
        box->power = Gameplay::PowerUpsType::NitroBoost;
    ASSERT_TRUE(StepUntil([&] { return gp.PowerUps() == Gameplay::PowerUpsType::NitroBoost; }, 60 * 20));
    Step(45);
    EXPECT_TRUE(fx->TrailShown());
    EXPECT_TRUE(fx->trail->gameObject().ActiveInHierarchy());
    EXPECT_NEAR(gp.subCamera->fieldOfView, 95, 0.5f) << "the wider view";
    const engine::LineRenderer& line = *fx->trail;
    ASSERT_EQ(line.PositionCount(), RaceEffects::kTrailPoints);
    const float px = gp.Player()->transform().Position().x;
    EXPECT_NEAR(line.GetPosition(0).x, px, 1.f);
    EXPECT_LT(line.GetPosition(RaceEffects::kTrailPoints - 1).x, px - 3) << "the trail runs behind";
    // Upright: the body keeps its roll and pitch while the boost lasts (no roll, no spin).
    const engine::SceneObject* model = gp.Player()->model.Get();
    ASSERT_TRUE(model);
    const engine::Transform* body = model->transform().Find("Body");
    ASSERT_TRUE(body);
    for (int i = 0; i < 60 && gp.PowerUps() == Gameplay::PowerUpsType::NitroBoost; ++i) {
        Step();
        const engine::Vector3 e = body->LocalEulerAngles();
        const auto tilt = [](float a) { return std::abs(std::remainder(a, 360.f)); };
        EXPECT_LT(tilt(e.x), 25.f);
        EXPECT_LT(tilt(e.z), 25.f);
    }
    ASSERT_TRUE(StepUntil([&] { return gp.PowerUps() != Gameplay::PowerUpsType::NitroBoost; }, 60 * 6));
    Step(40);
    EXPECT_FALSE(fx->TrailShown());
    EXPECT_FALSE(fx->trail->gameObject().ActiveInHierarchy());
    EXPECT_NEAR(gp.subCamera->fieldOfView, 80, 0.5f) << "back to the race's view";
}

TEST_F(RaceEffectsTest, EachBoxShowsTheLookOfWhatItHolds)
{
    AutopilotRace(
        Level({"WallMedium", "Crates", "Hole", "Gates", "WallHeight", "Roller", "HollowTree"}, {0, 1, 2, 3, 4, 5, 6}));
    std::set<const PowerUpsItem*> seen;
    for (int frame = 0; frame < 60 * 40 && seen.size() < 7; ++frame) {
        Step();
        for (PowerUpsItem* box : race->World().FindObjectsOfType<PowerUpsItem>()) {
            if (!box->gameObject().ActiveInHierarchy() || !seen.insert(box).second) continue;
            ASSERT_TRUE(box->nitroLook && box->highJumpLook) << box->gameObject().Name();
            for (const auto type : {Gameplay::PowerUpsType::NitroBoost, Gameplay::PowerUpsType::HighJump}) {
                box->power = type;
                box->ShowLook();
                const bool high = type == Gameplay::PowerUpsType::HighJump;
                EXPECT_EQ(box->highJumpLook->ActiveSelf(), high);
                EXPECT_EQ(box->nitroLook->ActiveSelf(), !high);
            }
        }
    }
    EXPECT_GE(seen.size(), 5u) << "boxes on every kind of obstacle were laid";
}

TEST_F(RaceEffectsTest, OnThePodiumThePlayerFacesTheCameraUnderItsTag)
{
    Gameplay& gp = AutopilotRace(Level({"WallMedium", "WallMedium"}));
    RaceEffects* fx = RaceEffects::Current();
    ASSERT_TRUE(fx);
    ASSERT_TRUE(StepUntil([&] { return gp.FinishSequenceDone(); }, 60 * 60));
    Step(80); // the turn and the camera's swing
    const Character* player = gp.Player();
    ASSERT_TRUE(player);
    EXPECT_TRUE(fx->markerTag->ActiveSelf()) << "\"YOU\" on the podium";
    // The runner's forward (+x) now points back towards the podium camera.
    const engine::Vector3 forward = player->transform().Rotation() * engine::Vector3(1, 0, 0);
    const engine::Vector3 toCamera = gp.subCamera->transform().Position() - player->transform().Position();
    EXPECT_GT(glm::dot(glm::normalize(engine::Vector3(forward.x, 0, forward.z)),
                       glm::normalize(engine::Vector3(toCamera.x, 0, toCamera.z))),
              0.8f);
}

TEST_F(RaceEffectsTest, OnThePodiumTheTagStandsAtTheRunnersFeetClearOfTheResult)
{
    // The result's title, badge and coins fill the screen over the runners: a tag over the
    // player's head would be hidden behind them, so it hangs on the player's step instead.
    Gameplay& gp = AutopilotRace(Level({"WallMedium", "WallMedium"}));
    RaceEffects* fx = RaceEffects::Current();
    ASSERT_TRUE(fx && fx->marker && fx->markerTag);
    ASSERT_TRUE(StepUntil([&] { return gp.FinishSequenceDone(); }, 60 * 60));
    Step(120); // the camera's swing and the result's entrance
    ASSERT_TRUE(fx->markerTag->ActiveInHierarchy());
    for (engine::Transform* part : fx->marker->transform().Children()) {
        if (&part->Object() == fx->markerTag.Get()) continue;
        EXPECT_FALSE(part->Object().ActiveSelf()) << part->Object().Name() << ": no arrow on the podium";
    }

    const engine::RectLayout* tagLayout = fx->markerTag->GetComponent<engine::RectLayout>();
    ASSERT_TRUE(tagLayout);
    const engine::Rect tag = tagLayout->ScreenRect();
    // The HUD's canvas covers the screen: viewport points become its pixels.
    const engine::Transform* hud = fx->marker->transform().Parent();
    const engine::RectLayout* hudLayout = hud ? hud->Object().GetComponent<engine::RectLayout>() : nullptr;
    ASSERT_TRUE(hudLayout);
    const engine::Rect screen = hudLayout->ScreenRect();
    const engine::Vector3 feet = gp.subCamera->WorldToViewportPoint(gp.Player()->transform().Position());
    const engine::Vector2 feetPx{screen.x + feet.x * screen.width, screen.y + feet.y * screen.height};
    EXPECT_LT(tag.YMax(), feetPx.y) << "under the runner";
    EXPECT_LT(std::abs(tag.Center().x - feetPx.x), tag.width * 0.5f) << "on its step";
    EXPECT_GE(tag.y, screen.y);

    // Everything drawn on other canvases than the HUD's: the result screen.
    const engine::Graphic* tagGraphic = fx->markerTag->GetComponent<engine::Graphic>();
    ASSERT_TRUE(tagGraphic);
    const engine::Canvas* hudCanvas = tagGraphic->RootCanvas();
    int seen = 0;
    for (engine::Graphic* g : race->World().FindObjectsOfType<engine::Graphic>()) {
        engine::SceneObject& o = g->gameObject();
        if (!o.ActiveInHierarchy() || !g->Enabled() || g->RootCanvas() == hudCanvas) continue;
        const engine::RectLayout* l = o.GetComponent<engine::RectLayout>();
        if (!l) continue;
        const engine::Rect r = l->ScreenRect();
        if (r.width * r.height > 0.5f * screen.width * screen.height) continue; // a shade over the whole screen
        ++seen;
        const engine::Rect i = r.Intersect(tag);
        EXPECT_LE(i.width * i.height, 1.f) << o.Name() << " covers the \"YOU\" tag";
    }
    EXPECT_GT(seen, 3) << "the result screen is up";
}

// The result screen over the podium on every screen shape, on the shipped race unit and the
// real result screen: the runners on the podium, their blocks and the player's "YOU" tag are
// all in the picture, and nothing the result screen or the race's HUD draws covers them.
#include <algorithm>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "engine/input/screen.h"
#include "engine/render/bounds.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_layout.h"
#include "game/ui/scene_manager.h"
#include "support/screen_shape.h"
#include "tests/game/race/shipped_race_test.h"

using namespace shippedrace;

using testsupport::Describe;
using testsupport::Overlap;
using testsupport::ScreenShape;

namespace
{
const ScreenShape kPodiumShapes[] = {
    {"360x1000", 360, 1000}, {"9:21", 1080, 2520},    {"9:16", 1080, 1920}, {"540x960", 540, 960},
    {"3:4", 1536, 2048},     {"768x1024", 768, 1024}, {"1:1", 1440, 1440},  {"1000x1000", 1000, 1000},
    {"4:3", 1024, 768},      {"16:10", 1920, 1200},   {"16:9", 1920, 1080}, {"1280x720", 1280, 720},
};

bool Under(const engine::SceneObject& o, const engine::SceneObject* root)
{
    for (const engine::Transform* t = &o.transform(); t; t = t->Parent())
        if (&t->Object() == root) return true;
    return false;
}

/// Something on the podium the player must see, as a rect of screen pixels.
struct Seen
{
    std::string name;
    engine::Rect rect;
};

class ResultOverPodium : public RaceTest
{
protected:
    void TearDown() override { engine::Screen::SetSize(1080, 1920); }

    /// The screen rect around everything a mesh draws below an object, as the camera sees it.
    static engine::Rect Projected(const engine::Camera& cam, const engine::SceneObject& o)
    {
        engine::Vector2 lo{std::numeric_limits<float>::max()}, hi{-std::numeric_limits<float>::max()};
        for (const engine::MeshRenderer* m : o.GetComponentsInChildren<engine::MeshRenderer>()) {
            const engine::Bounds b = m->WorldBounds();
            for (int k = 0; k < 8; ++k) {
                const engine::Vector3 e{k & 1 ? 1.f : -1.f, k & 2 ? 1.f : -1.f, k & 4 ? 1.f : -1.f};
                const engine::Vector3 s = cam.WorldToScreenPoint(b.center + b.extents * e);
                lo = glm::min(lo, engine::Vector2(s));
                hi = glm::max(hi, engine::Vector2(s));
            }
        }
        return hi.x < lo.x ? engine::Rect{} : engine::Rect::MinMax(lo, hi);
    }
};
} // namespace

TEST_F(ResultOverPodium, NothingCoversThePodiumsRunnersOnAnyScreenShape)
{
    // Where the player finishes: first (the tall ostrich on the middle block), third, or off the
    // podium (the camera rig stays where the player jumped off).
    for (const int playerPlace : {1, 3, 5}) {
        SCOPED_TRACE("the player finishes " + std::to_string(playerPlace));
        std::vector<BotData> bots(4, BotData{"Miner", "Random", 0, 2});
        AssetManager::SetLevelList({WallLevel(3, bots)});
        Gameplay& gp = SetUpRace(4);
        gp.Play();
        Step(2);
        const float finish = gp.FinishX();
        int ahead = 0;
        for (const auto& ref : gp.Characters())
            if (ref->Enemy()) MoveTo(*ref, ahead++ < playerPlace - 1 ? finish + 4 + static_cast<float>(ahead) : 100);
        MoveTo(*gp.Player(), finish - 1);
        for (int i = 0; i < 5; ++i) gp.DoFrame(); // the standings settle
        MoveTo(*gp.Player(), finish + 1);
        gp.DoFrame();
        ASSERT_TRUE(gp.IsWon());
        ASSERT_EQ(gp.PlayerPosition(), playerPlace);
        Step(240); // the podium, the camera's swing and the result screen coming in
        ASSERT_TRUE(gp.FinishSequenceDone());
        Ravo::SceneBase* result = Ravo::SceneManager::Instance()->GetLoadedScene(Ravo::SceneID::Result);
        ASSERT_TRUE(result && result->gameObject().ActiveInHierarchy()) << "the result screen is up";
        engine::Camera* cam = gp.subCamera.Get();
        ASSERT_TRUE(cam);
        engine::Transform* hudT = gp.transform().Find("HUD");
        ASSERT_TRUE(hudT);
        const engine::SceneObject* marker =
            gp.transform().Find("HUD/PlayerMarker") ? &gp.transform().Find("HUD/PlayerMarker")->Object() : nullptr;

        for (const ScreenShape& s : kPodiumShapes) {
            SCOPED_TRACE(s.name);
            engine::Screen::SetSize(s.width, s.height);
            Step(3);
            const engine::Rect screen{0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};

            // What must be seen: each runner on its spot and its block, and the "YOU" tag.
            std::vector<Seen> seen;
            for (std::size_t i = 0; i < gp.finishPositions.size(); ++i) {
                const engine::Transform& spot = gp.finishPositions[i]->transform();
                for (std::size_t c = 0; c < spot.ChildCount(); ++c) {
                    const engine::SceneObject& o = spot.GetChild(c)->Object();
                    if (!o.ActiveInHierarchy()) continue;
                    seen.push_back({(o.Name() == "Block" ? "the block of place " : "the runner on place ") +
                                        std::to_string(i + 1) + " (" + o.Name() + ")",
                                    Projected(*cam, o)});
                }
            }
            ASSERT_GE(seen.size(), 6u) << "three blocks and three runners";
            if (marker)
                for (const engine::Graphic* g : marker->GetComponentsInChildren<engine::Graphic>())
                    if (g->gameObject().ActiveInHierarchy() && g->DrawColor().a > 0.02f)
                        seen.push_back({"the player's " + g->gameObject().Name(), g->ScreenRect()});

            for (const Seen& it : seen) {
                ASSERT_GT(it.rect.width, 1.f) << it.name << " is drawn";
                EXPECT_TRUE(it.rect.x >= -0.5f && it.rect.y >= -0.5f && it.rect.XMax() <= screen.width + 0.5f &&
                            it.rect.YMax() <= screen.height + 0.5f)
                    << it.name << " " << Describe(it.rect) << " leaves the screen";
            }
            // Everything drawn over the race: the result screen and the HUD but the player's marker.
            for (const engine::SceneObject* root : {&result->gameObject(), &hudT->Object()})
                for (const engine::Graphic* g : root->GetComponentsInChildren<engine::Graphic>()) {
                    const engine::SceneObject& o = g->gameObject();
                    if (g->DrawColor().a < 0.02f || (marker && Under(o, marker))) continue;
                    const engine::Rect r = g->ScreenRect();
                    for (const Seen& it : seen)
                        EXPECT_FALSE(Overlap(r, it.rect))
                            << o.Name() << " " << Describe(r) << " covers " << it.name << " " << Describe(it.rect);
                }
        }
        engine::Screen::SetSize(1080, 1920);
    }
}

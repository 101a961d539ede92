// The race's view on every screen shape, on the shipped race unit: the player's runner stays
// in the middle of the picture, no smaller against the screen's height than on the phone shape
// the view is framed for (larger on wider screens), the top of the highest leap stays in the
// picture, and the track ahead is seen at least as far as on a phone.
#include <cmath>

#include "engine/input/screen.h"
#include "engine/render/camera.h"
#include "game/race/jump_model.h"
#include "tests/game/race/shipped_race_test.h"

using namespace shippedrace;

namespace
{
struct Shape
{
    const char* name;
    int width, height;
    float ahead; ///< units of road ahead seen at least: a wide screen shows the next obstacles early
};
const Shape kShapes[] = {{"360x1000", 360, 1000, 16}, {"9:21", 1080, 2520, 20}, {"9:16", 1080, 1920, 24},
                         {"3:4", 1536, 2048, 30},     {"1:1", 1440, 1440, 40},  {"16:10", 1920, 1200, 60},
                         {"16:9", 1920, 1080, 80}};

constexpr float kRiderTop = 3.5f; ///< units from a runner's origin to the top of its rider

class RaceFraming : public RaceTest
{
protected:
    void TearDown() override { engine::Screen::SetSize(1080, 1920); }
};
} // namespace

TEST_F(RaceFraming, TheRunnerAndTheTrackAheadAreInViewOnEveryShape)
{
    Gameplay& gp = SetUpRace(4);
    gp.Play();
    Step(120); // the view has narrowed to the race's and the camera has risen to its height
    engine::Camera* cam = gp.subCamera.Get();
    ASSERT_TRUE(cam);
    const Character* player = gp.Player();
    ASSERT_TRUE(player);
    float portraitHeight = 0; ///< the runner's share of the screen's height at 9:16
    float lastHeight = 0;     ///< the runner's share on the previous shape
    float lastSeen = 0;       ///< units of road ahead seen on the previous, narrower shape
    for (const Shape& s : kShapes) {
        SCOPED_TRACE(s.name);
        engine::Screen::SetSize(s.width, s.height);
        cam->ResetAspect();
        const engine::Vector3 p = player->transform().Position();
        const engine::Vector3 feet = cam->WorldToViewportPoint({p.x, p.y - Character::groundY, p.z});
        const engine::Vector3 head = cam->WorldToViewportPoint({p.x, p.y + kRiderTop, p.z});
        for (const engine::Vector3& v : {feet, head}) {
            EXPECT_GT(v.x, 0.15f);
            EXPECT_LT(v.x, 0.85f);
            EXPECT_GT(v.y, 0.1f);
            EXPECT_LT(v.y, 0.9f);
        }
        const float height = head.y - feet.y;
        if (std::string(s.name) == "9:16") portraitHeight = height;
        // Wider than the phone, the picture would get small things at its centre and stretched
        // sides: the view narrows instead, so the runner grows against the screen's height.
        if (portraitHeight > 0) {
            EXPECT_GE(height, lastHeight - 1e-4f) << "the runner shrinks on a wider screen";
        }
        if (std::string(s.name) == "16:9") {
            EXPECT_GT(height, portraitHeight * 1.2f) << "the runner is no larger in landscape";
        }
        lastHeight = height;
        // The top of every leap the aim allows, at its apex.
        for (float angle = 20; angle <= 80; angle += 10) {
            const float a = angle * engine::math::Deg2Rad, v0 = 24, g = 20;
            const float apexX = v0 * v0 * std::sin(2 * a) / (2 * g),
                        apexY = v0 * v0 * std::sin(a) * std::sin(a) / (2 * g);
            const engine::Vector3 top = cam->WorldToViewportPoint({p.x + apexX, p.y + apexY + kRiderTop, p.z});
            EXPECT_LT(top.y, 1.f) << "the leap at " << angle << " degrees leaves the top of the picture";
            EXPECT_GT(top.x, 0.f);
            EXPECT_LT(top.x, 1.f);
        }
        // How far the road ahead of the player's lane is seen before it leaves the picture; a
        // wider screen sees no less of it.
        float seen = 0;
        for (float d = 1; d <= 200; d += 1) {
            const engine::Vector3 v = cam->WorldToViewportPoint({p.x + d, 0, p.z});
            if (!(v.x > 0 && v.x < 1 && v.y > 0 && v.y < 1 && v.z > 0)) break;
            seen = d;
        }
        EXPECT_GE(seen, s.ahead) << "units of road seen ahead";
        EXPECT_GE(seen, lastSeen) << "a wider screen sees less of the road ahead";
        lastSeen = seen;
    }
}

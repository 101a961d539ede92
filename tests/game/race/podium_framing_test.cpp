// The podium shot's framing against a real camera: after the move every point lies inside the
// part of the picture asked for, the camera only backs off as far as the fit needs (and never
// comes nearer), and the points sit in the middle of the room they leave.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "game/race/podium_framing.h"

namespace
{
/// A box of points: its 8 corners.
std::vector<engine::Vector3> Box(const engine::Vector3& lo, const engine::Vector3& hi)
{
    std::vector<engine::Vector3> out;
    for (int k = 0; k < 8; ++k) out.push_back({k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z});
    return out;
}
} // namespace

TEST(PodiumFraming, ThePointsLandInTheViewAskedForWithTheCameraBackedOffNoFurtherThanNeeded)
{
    engine::World w;
    engine::Camera& cam = w.CreateObject("cam").AddComponent<engine::Camera>();
    cam.fieldOfView = 60;
    const engine::Vector3 home{-18.7f, 3.14f, 1.46f};
    struct Case
    {
        const char* name;
        float aspect;
        engine::Vector3 angles;
        engine::Rect view;
        std::vector<engine::Vector3> points;
        bool fitsAtHome; ///< the points already fit the view from the camera's own place
    };
    const engine::Vector3 podiumLo{55, 0, -7}, podiumHi{65, 10, 7};
    const Case cases[] = {
        {"a portrait band",
         9.f / 16,
         {8.21f, 93.8f, 0.76f},
         {0.05f, 0.3f, 0.9f, 0.28f},
         Box(podiumLo, podiumHi),
         false},
        {"the left of a landscape view",
         16.f / 9,
         {8.21f, 93.8f, 0.76f},
         {0.03f, 0.05f, 0.66f, 0.8f},
         Box(podiumLo, podiumHi),
         false},
        {"a small corner", 1, {0, 90, 0}, {0.7f, 0.7f, 0.25f, 0.25f}, Box(podiumLo, podiumHi), false},
        {"far away, already fitting", 16.f / 9, {0, 90, 0}, {0, 0, 1, 1}, Box({400, 0, -3}, {405, 5, 3}), true},
        {"partly behind the camera", 1, {0, 90, 0}, {0.1f, 0.1f, 0.8f, 0.8f}, Box({-25, 0, -2}, {-10, 4, 2}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cam.SetAspect(c.aspect);
        cam.transform().SetPosition(home);
        cam.transform().SetEulerAngles(c.angles);
        const engine::Quaternion rotation = cam.transform().Rotation();
        const engine::Matrix4 projection = cam.ProjectionMatrix();
        std::vector<engine::Vector3> scratch = c.points;
        const engine::Vector3 at = FramePoints(home, rotation, projection[0][0], projection[1][1], scratch, c.view);
        cam.transform().SetPosition(at);

        // Only back along the view and across it: the orientation's forward part never grows.
        const float back = glm::dot(home - at, cam.transform().Forward());
        EXPECT_GE(back, -1e-3f) << "never nearer than its own place";
        if (c.fitsAtHome) {
            EXPECT_NEAR(back, 0, 1e-3f) << "no need to back off";
        }

        engine::Vector2 lo{1e9f}, hi{-1e9f};
        for (const engine::Vector3& p : c.points) {
            const engine::Vector3 v = cam.WorldToViewportPoint(p);
            EXPECT_GT(v.z, 0.f) << "in front of the camera";
            lo = glm::min(lo, engine::Vector2(v));
            hi = glm::max(hi, engine::Vector2(v));
        }
        constexpr float eps = 1e-3f;
        EXPECT_GE(lo.x, c.view.x - eps);
        EXPECT_GE(lo.y, c.view.y - eps);
        EXPECT_LE(hi.x, c.view.XMax() + eps);
        EXPECT_LE(hi.y, c.view.YMax() + eps);
        // Backed off only as far as needed: on one axis the points span the view.
        if (back > 0.01f && !c.fitsAtHome) {
            const bool spansX = hi.x - lo.x > c.view.width - 0.01f, spansY = hi.y - lo.y > c.view.height - 0.01f;
            EXPECT_TRUE(spansX || spansY) << "points span " << hi.x - lo.x << " x " << hi.y - lo.y;
        }
        // Centred in the view on each axis (perspective makes it near, not exact).
        const engine::Vector2 middle = (lo + hi) * 0.5f;
        EXPECT_NEAR(middle.x, c.view.Center().x, 0.05f * c.view.width + eps);
        EXPECT_NEAR(middle.y, c.view.Center().y, 0.05f * c.view.height + eps);
    }
}

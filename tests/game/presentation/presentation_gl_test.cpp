// The gradient background and the shadow casters as a player sees them, in a real GL window.
#include "engine/render/light.h"
#include "game/presentation/gradient_background.h"
#include "game/presentation/shadow_caster.h"
#include "game/util/singleton.h"
#include "support/gl_window_fixture.h"

using namespace gltest;

namespace
{
class PresentationGlTest : public GlWindowTest
{
protected:
    void SetUp() override
    {
        ResetAllSingletonsForTests();
        GlWindowTest::SetUp();
    }
    /// White ground lit to 0.8 (ambient 0.3, light 0.5 from straight above), a box floating
    /// over the origin, a camera seeing the ground under the box, and a shadow camera above.
    template <class Caster>
    Caster& ShadowScene(float strength, Camera*& view)
    {
        RenderSettings::ambientLight = {0.3f, 0.3f, 0.3f, 1};
        SceneObject& sun = world().CreateObject("Sun");
        sun.transform().SetEulerAngles({90, 0, 0});
        sun.AddComponent<Light>().intensity = 0.5f;
        // The ground only receives: a silhouette of it would cover the whole map.
        Box({0, -0.5f, 0}, {40, 1, 40}, Lit(Color::White())).shadowCastingMode = ShadowCastingMode::Off;
        Box({0, 3, 0}, {2, 2, 2}, Lit(Color::White()));

        SceneObject& camObj = world().CreateObject("Camera");
        camObj.transform().SetPosition({-15, 15, 0});
        camObj.transform().SetEulerAngles({45, 90, 0});
        view = &camObj.AddComponent<Camera>();
        view->clearFlags = CameraClearFlags::SolidColor;

        SceneObject& shadowObj = world().CreateObject("Shadow Camera");
        shadowObj.transform().SetPosition({0, 30, 0});
        shadowObj.transform().SetEulerAngles({90, 0, 0});
        world().BeginBatch();
        auto& sc = shadowObj.AddComponent<Camera>();
        sc.orthographic = true;
        sc.orthographicSize = 10;
        sc.nearClipPlane = 1;
        sc.farClipPlane = 60;
        sc.depth = -5;
        sc.clearFlags = CameraClearFlags::SolidColor;
        sc.backgroundColor = Color::Clear();
        auto& caster = shadowObj.AddComponent<Caster>();
        caster.shadowStrength = strength;
        world().EndBatch();
        return caster;
    }
};
} // namespace

TEST_F(PresentationGlTest, ShadowCastersDarkenTheGroundUnderTheBoxByTheirStrength)
{
    struct Case
    {
        bool simple;
        float strength, factor;
    };
    for (const Case c :
         {Case{false, 0.5f, 0.75f}, Case{false, 1.f, 0.5f}, Case{true, 0.5f, 0.75f}, Case{true, 1.f, 0.5f}}) {
        NewWorld();
        Camera* view = nullptr;
        if (c.simple)
            ShadowScene<SimpleShadowCaster>(c.strength, view);
        else
            ShadowScene<ShadowCaster>(c.strength, view);
        Frames();
        const Color shadowed = PixelAt(view->WorldToScreenPoint({0, 0, 0}));
        const Color lit = PixelAt(view->WorldToScreenPoint({0, 0, 6}));
        EXPECT_NEAR(lit.r, 0.8f, 0.02f) << c.simple << " " << c.strength;
        EXPECT_NEAR(shadowed.r, 0.8f * c.factor, 0.03f) << c.simple << " " << c.strength;
        // The box's own top, nearer the light, is not in its shadow (depth map only).
        if (!c.simple) {
            EXPECT_NEAR(PixelAt(view->WorldToScreenPoint({0, 4, 0})).r, 0.8f, 0.02f);
        }
    }
}

TEST_F(PresentationGlTest, GradientBackgroundFillsTheViewBehindEverything)
{
    SceneObject& camObj = world().CreateObject("Camera");
    world().BeginBatch();
    auto& cam = camObj.AddComponent<Camera>();
    cam.orthographic = true;
    cam.orthographicSize = 5;
    cam.farClipPlane = 500;
    cam.clearFlags = CameraClearFlags::SolidColor;
    auto& bg = camObj.AddComponent<GradientBackground>();
    bg.camera = &cam;
    bg.gradient = Gradient::TwoColor({1, 0, 0, 1}, {0, 0, 1, 1});
    world().EndBatch();
    // One box nearer than the backdrop's 100 units, one beyond it: both are drawn over it.
    Box({-2, 0, 50}, {1, 1, 1}, Unlit(Color::White()));
    Box({2, 0, 300}, {1, 1, 1}, Unlit({0, 1, 0, 1}));
    Frames();
    EXPECT_LT(Diff(Pixel(kWidth / 2, 0), {1, 0, 0, 1}), 0.03f);
    EXPECT_LT(Diff(Pixel(kWidth / 2, kHeight - 1), {0, 0, 1, 1}), 0.03f);
    const float t = (static_cast<float>(kHeight / 2) + 0.5f) / kHeight; // halfway up, half of each
    EXPECT_LT(Diff(Pixel(2, kHeight / 2), {1 - t, 0, t, 1}), 0.02f);
    EXPECT_LT(Diff(PixelAt(cam.WorldToScreenPoint({-2, 0, 50})), Color::White()), 0.02f);
    EXPECT_LT(Diff(PixelAt(cam.WorldToScreenPoint({2, 0, 300})), {0, 1, 0, 1}), 0.02f);

    bg.SetGradient(Gradient::TwoColor({0, 1, 0, 1}, {0, 1, 0, 1}));
    Frames(1);
    EXPECT_LT(Diff(Pixel(kWidth / 2, 0), {0, 1, 0, 1}), 0.03f);
}

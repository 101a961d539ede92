#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/render_texture.h"
#include "engine/render/shader.h"
#include "game/presentation/shadow_caster.h"
#include "game/util/singleton.h"

using namespace engine;

namespace
{
struct ShadowFixture : ::testing::Test
{
    World w;

    void SetUp() override
    {
        ResetAllSingletonsForTests();
        Shader::ClearGlobals();
    }

    /// A shadow camera looking straight down from (x, 50, 0) at an 20 x 10 box (aspect 2).
    template <class C>
    C& MakeCaster(float x = 0, float depth = -1, float strength = 0.5f)
    {
        SceneObject& obj = w.CreateObject("Shadow Camera");
        obj.transform().SetPosition({x, 50, 0});
        obj.transform().SetEulerAngles({90, 0, 0});
        w.BeginBatch();
        auto& cam = obj.AddComponent<Camera>();
        cam.orthographic = true;
        cam.orthographicSize = 5;
        cam.nearClipPlane = 10;
        cam.farClipPlane = 90;
        cam.depth = depth;
        auto& c = obj.AddComponent<C>();
        c.shadowStrength = strength;
        w.EndBatch();
        return c;
    }
};

Vector3 Project(const Matrix4& m, const Vector3& p)
{
    const Vector4 s = m * Vector4(p, 1);
    return Vector3(s) / s.w;
}
} // namespace

TEST(ShadowBias, MapsClipSpaceToTextureSpace)
{
    const Matrix4 b = shadow_detail::BiasMatrix();
    EXPECT_EQ(Vector3(b * Vector4(-1, -1, -1, 1)), Vector3(0, 0, 0));
    EXPECT_EQ(Vector3(b * Vector4(1, 1, 1, 1)), Vector3(1, 1, 1));
    EXPECT_EQ(Vector3(b * Vector4(0, 0, 0, 1)), Vector3(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(ShadowCaster::bias, SimpleShadowCaster::bias);
}

TEST_F(ShadowFixture, StrengthsGiveTheirPublishedValues)
{
    struct Case
    {
        float strength, oneMinus, simple;
    };
    for (const Case c : {Case{0.5f, 0.75f, 0.25f}, Case{1.f, 0.5f, 0.5f}, Case{0.f, 1.f, 0.f}}) {
        World world;
        Shader::ClearGlobals();
        auto make = [&](auto* tag, float depth) -> auto&
        {
            using C = std::remove_pointer_t<decltype(tag)>;
            SceneObject& obj = world.CreateObject("Shadow");
            world.BeginBatch();
            obj.AddComponent<Camera>().depth = depth;
            auto& caster = obj.AddComponent<C>();
            caster.shadowStrength = c.strength;
            world.EndBatch();
            return caster;
        };
        make(static_cast<ShadowCaster*>(nullptr), 0).shadowBias = 0.01f;
        make(static_cast<SimpleShadowCaster*>(nullptr), 1);
        world.Step(1.f / 60);
        EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_OneMinusShadowStrength"), c.oneMinus) << c.strength;
        EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_ShadowStrength"), c.simple) << c.strength;
        EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_ShadowBias"), 0.01f);
    }
}

TEST_F(ShadowFixture, CentreOfTheOrthographicBoxMapsToTheTextureCentre)
{
    ShadowCaster& caster = MakeCaster<ShadowCaster>(3);
    w.Step(1.f / 60);
    const Matrix4 m = Shader::GetGlobalMatrix("_ShadowMatrix");
    // The view box runs from y = 40 to y = -40 below the camera at (3, 50, 0).
    const Vector3 centre = Project(m, {3, 0, 0});
    EXPECT_NEAR(centre.x, 0.5f, 1e-5f);
    EXPECT_NEAR(centre.y, 0.5f, 1e-5f);
    EXPECT_NEAR(centre.z, 0.5f, 1e-5f);
    // Its corners reach the texture's edges; the near plane is depth 0, the far plane 1.
    const Vector3 corner = Project(m, {3 + 10, 50 - 10, 5});
    EXPECT_NEAR(std::min(corner.x, 1 - corner.x), 0.f, 1e-5f);
    EXPECT_NEAR(std::min(corner.y, 1 - corner.y), 0.f, 1e-5f);
    EXPECT_NEAR(corner.z, 0.f, 1e-5f);
    EXPECT_NEAR(Project(m, {3, -40, 0}).z, 1.f, 1e-5f);
    EXPECT_EQ(Shader::GetGlobalTexture("_ShadowTex"), ShadowCaster::depthTarget);
    EXPECT_EQ(caster.cam->targetTexture, ShadowCaster::depthTarget);
}

TEST_F(ShadowFixture, SharedTexturesHaveTheirFormats)
{
    ShadowCaster& a = MakeCaster<ShadowCaster>();
    SimpleShadowCaster& s = MakeCaster<SimpleShadowCaster>();
    const RenderTexture& depth = *ShadowCaster::depthTarget;
    EXPECT_EQ(depth.Width(), 1024);
    EXPECT_EQ(depth.Height(), 512);
    EXPECT_EQ(depth.depth, 16);
    EXPECT_EQ(depth.format, RenderTextureFormat::Depth);
    EXPECT_EQ(depth.filterMode, FilterMode::Point);
    EXPECT_EQ(depth.wrapMode, TextureWrapMode::Clamp);
    EXPECT_FALSE(depth.useMipMap);
    const RenderTexture& colour = *SimpleShadowCaster::depthTarget;
    EXPECT_EQ(colour.Width(), 1024);
    EXPECT_EQ(colour.Height(), 512);
    EXPECT_EQ(colour.depth, 0);
    EXPECT_EQ(colour.format, RenderTextureFormat::ARGB32);
    EXPECT_EQ(colour.filterMode, FilterMode::Bilinear);
    EXPECT_NE(a.cam->ReplacementShader(), nullptr);
    EXPECT_EQ(s.cam->targetTexture, SimpleShadowCaster::depthTarget);
}

TEST_F(ShadowFixture, InstancesShareATextureAndTheLastCameraWins)
{
    ShadowCaster& first = MakeCaster<ShadowCaster>(0, -2);
    ShadowCaster& second = MakeCaster<ShadowCaster>(40, -1);
    EXPECT_EQ(first.cam->targetTexture, second.cam->targetTexture);
    w.Step(1.f / 60);
    // The second camera renders later (higher depth): its box centre is the one at (0.5, 0.5).
    const Vector3 p = Project(Shader::GetGlobalMatrix("_ShadowMatrix"), {40, 0, 0});
    EXPECT_NEAR(p.x, 0.5f, 1e-5f);
    EXPECT_NEAR(p.y, 0.5f, 1e-5f);
}

TEST_F(ShadowFixture, ATextureOfAnotherWidthIsMadeAgain)
{
    ShadowCaster::depthTarget = std::make_shared<RenderTexture>(256, 256, 16, RenderTextureFormat::Depth);
    ShadowCaster& c = MakeCaster<ShadowCaster>();
    EXPECT_EQ(ShadowCaster::depthTarget->Width(), 1024);
    const auto kept = ShadowCaster::depthTarget;
    c.UpdateResources();
    EXPECT_EQ(ShadowCaster::depthTarget, kept);
}

TEST_F(ShadowFixture, ADisabledCasterPublishesNothingAndGlobalsKeepTheirValues)
{
    ShadowCaster& c = MakeCaster<ShadowCaster>(0, -1, 1.f);
    w.Step(1.f / 60);
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_OneMinusShadowStrength"), 0.5f);
    c.shadowStrength = 0;
    c.SetEnabled(false);
    w.Step(1.f / 60);
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_OneMinusShadowStrength"), 0.5f);
    c.SetEnabled(true);
    w.Step(1.f / 60);
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_OneMinusShadowStrength"), 1.f);
}

#include <gtest/gtest.h>

#include "engine/render/render_settings.h"
#include "engine/render/render_texture.h"
#include "engine/render/shader.h"

using namespace engine;

TEST(ShaderGlobals, ValuesByNameWithDefaultsWhenUnset)
{
    Shader::ClearGlobals();
    EXPECT_FALSE(Shader::HasGlobal("_ShadowBias"));
    EXPECT_EQ(Shader::GetGlobalFloat("_ShadowBias"), 0.f);
    EXPECT_EQ(Shader::GetGlobalMatrix("_ShadowMatrix"), Matrix4(1.f));
    EXPECT_EQ(Shader::GetGlobalTexture("_ShadowTex"), nullptr);

    const uint32_t v = Shader::GlobalsVersion();
    auto tex = std::make_shared<RenderTexture>(1024, 512, 16, RenderTextureFormat::Depth);
    Matrix4 m(2.f);
    Shader::SetGlobalFloat("_ShadowBias", 0.005f);
    Shader::SetGlobalFloat("_OneMinusShadowStrength", 0.75f);
    Shader::SetGlobalMatrix("_ShadowMatrix", m);
    Shader::SetGlobalTexture("_ShadowTex", tex);
    Shader::SetGlobalVector("_Wind", {1, 0, 0, 2});
    Shader::SetGlobalColor("_Tint", Color(0.5f, 0.5f, 0.5f));
    EXPECT_GT(Shader::GlobalsVersion(), v);
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_ShadowBias"), 0.005f);
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_OneMinusShadowStrength"), 0.75f);
    EXPECT_EQ(Shader::GetGlobalMatrix("_ShadowMatrix"), m);
    EXPECT_EQ(Shader::GetGlobalTexture("_ShadowTex"), tex);
    EXPECT_EQ(Shader::GetGlobalVector("_Wind"), Vector4(1, 0, 0, 2));
    EXPECT_EQ(Shader::GetGlobalColor("_Tint"), Color(0.5f, 0.5f, 0.5f));
    // The last writer wins; a value of another kind reads as the default of the asked kind.
    Shader::SetGlobalFloat("_ShadowBias", 0.01f);
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_ShadowBias"), 0.01f);
    EXPECT_EQ(Shader::GetGlobalFloat("_ShadowMatrix"), 0.f);
    Shader::ClearGlobals();
}

TEST(RenderSettings, FogFactorByMode)
{
    RenderSettings::Reset();
    EXPECT_EQ(RenderSettings::FogFactor(1000), 0.f) << "fog off";
    RenderSettings::fog = true;
    RenderSettings::fogStartDistance = 50;
    RenderSettings::fogEndDistance = 150;
    EXPECT_FLOAT_EQ(RenderSettings::FogFactor(25), 0.f);
    EXPECT_FLOAT_EQ(RenderSettings::FogFactor(100), 0.5f);
    EXPECT_FLOAT_EQ(RenderSettings::FogFactor(400), 1.f);
    RenderSettings::fogMode = FogMode::Exponential;
    RenderSettings::fogDensity = 0.01f;
    EXPECT_NEAR(RenderSettings::FogFactor(100), 1.f - std::exp(-1.f), 1e-5f);
    RenderSettings::Reset();
    EXPECT_FALSE(RenderSettings::fog);
}

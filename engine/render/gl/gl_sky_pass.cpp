#include "engine/render/gl/gl_sky_pass.h"

#include <algorithm>

#include "engine/render/camera.h"
#include "engine/render/camera_view.h"
#include "engine/render/gl/gl_pass_common.h"
#include "engine/render/gl/gl_shaders.h"
#include "engine/render/material.h"

namespace engine
{
GlSkyPass::~GlSkyPass()
{
    if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
}

bool GlSkyPass::Init(GlDialect dialect)
{
    if (!program_.Build(dialect, "sky", gl_shaders::kSky)) return false;
    if (!emptyVao_) glGenVertexArrays(1, &emptyVao_);
    return true;
}

Color GlSkyPass::ClearColor(const Material& skybox, const Color& fallback)
{
    return PickColor(skybox, {"_HorizonColor", "_TopColor", "_SkyColor", "_SkyTint", "_Color"}, fallback);
}

void GlSkyPass::Draw(const CameraView& v, const Material& m, GlFrameStats& stats)
{
    const Color bg = v.camera ? v.camera->backgroundColor : Color::Black();
    const Color top = PickColor(m, {"_TopColor", "_SkyColor", "_SkyTint", "_Color"}, bg);
    const Color bottom = PickColor(m, {"_BottomColor", "_GroundColor"}, top);
    const Color* hz = FindColor(m, "_HorizonColor");
    const Color horizon = hz ? *hz : Color::Lerp(top, bottom, 0.5f);
    const float exponent = m.HasProperty("_Exponent") ? std::max(m.GetFloat("_Exponent"), 0.01f) : 1.f;
    glUseProgram(program_.Id());
    program_.SetMatrix("uInvViewProj", glm::inverse(v.viewProjection));
    program_.SetColor("uTop", top);
    program_.SetColor("uHorizon", horizon);
    program_.SetColor("uBottom", bottom);
    program_.SetFloat("uExponent", exponent);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
}
} // namespace engine

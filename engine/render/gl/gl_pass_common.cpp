/*
 * Feeds the render passes' common inputs: view and fog uniforms, per-frame buffer contents and
 * material properties found by name. The uniform setters go through GlProgram, so the program must
 * already be in use. The lookups return pointers to the material's entries rather than copies,
 * with null for a miss.
 */
#include "engine/render/gl/gl_pass_common.h"

#include <algorithm>

#include "engine/render/camera_view.h"
#include "engine/render/gl/gl_program.h"
#include "engine/render/material.h"
#include "engine/render/render_settings.h"

namespace engine
{
void SetViewUniforms(const GlProgram& p, const CameraView& v)
{
    p.SetMatrix("uViewProj", v.viewProjection);
    p.SetVec3("uCameraPos", v.position);
}

void SetFogUniforms(const GlProgram& p, bool on)
{
    // Mode 0 remains when fog is off; the distances, density and colour are sent regardless.
    float mode = 0;
    if (on && RenderSettings::fog) {
        switch (RenderSettings::fogMode) {
        case FogMode::Linear: mode = 1; break;
        case FogMode::Exponential: mode = 2; break;
        case FogMode::ExponentialSquared: mode = 3; break;
        }
    }
    p.SetVec4("uFogParams", Vector4(mode, RenderSettings::fogStartDistance, RenderSettings::fogEndDistance,
                                    RenderSettings::fogDensity));
    p.SetColor("uFogColor", RenderSettings::fogColor);
}

void StreamUpload(GLenum target, GLuint buffer, std::size_t& capacity, const void* data, std::size_t bytes)
{
    glBindBuffer(target, buffer);
    // Growth reserves twice the request, at least 4096 bytes: 3000 bytes into an empty buffer
    // reserves 6000, 100 reserves 4096. It never shrinks, and each buffer needs its own capacity
    // variable.
    if (bytes > capacity) capacity = std::max<std::size_t>(bytes * 2, 4096);
    // Orphaning the old storage lets the driver keep drawing from it while we fill the new one.
    glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    if (bytes) glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

const std::shared_ptr<Texture>* FindTexture(const Material& m, std::string_view name)
{
    for (const auto& p : m.Textures())
        if (p.name == name) return p.value ? &p.value : nullptr;
    return nullptr;
}

const Color* FindColor(const Material& m, std::string_view name)
{
    for (const auto& p : m.Colors())
        if (p.name == name) return &p.value;
    return nullptr;
}

Color PickColor(const Material& m, std::initializer_list<std::string_view> names, const Color& fallback)
{
    // The order of the names decides, not the material's own order.
    for (std::string_view n : names)
        if (const Color* c = FindColor(m, n)) return *c;
    return fallback;
}

bool Contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }
} // namespace engine

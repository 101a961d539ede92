#include "engine/render/null_renderer.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_texture.h"

namespace engine
{
void NullRenderer::BeginFrame() { currentCount_ = 0; }

void NullRenderer::RenderView(const CameraView& v)
{
    // Entries are reused frame after frame, so steady frames do not allocate.
    if (currentCount_ == current_.size()) current_.emplace_back();
    ViewStats& s = current_[currentCount_++];
    std::string name = std::move(s.cameraName);
    s = ViewStats{};
    s.cameraName = std::move(name);
    s.camera = v.camera;
    s.cameraName.assign(v.camera ? v.camera->gameObject().Name() : std::string_view());
    s.meshDraws = static_cast<int>(v.opaque.size() + v.transparent.size());
    s.batches = v.batches;
    s.lines = static_cast<int>(v.lines.size());
    s.particleSystems = static_cast<int>(v.particles.size());
    for (const ParticleSystem* p : v.particles) s.particles += p->ParticleCount();
    s.lights = static_cast<int>(v.lights.size());
    s.culledRenderers = v.culledRenderers;
    s.toTexture = v.target != nullptr;

    const bool clears = v.camera && (v.camera->clearFlags == CameraClearFlags::SolidColor ||
                                     v.camera->clearFlags == CameraClearFlags::Skybox);
    if (!clears) return;
    const Color bg = v.camera->backgroundColor;
    if (!v.target) {
        screenColor_ = bg;
        return;
    }
    RenderTexture& rt = *v.target;
    if (!rt.IsCreated()) rt.Create();
    auto it = std::find_if(cleared_.begin(), cleared_.end(), [&](auto& t) { return t.target == &rt; });
    if (it != cleared_.end() && it->version == rt.Version()) return; // already holds this clear
    if (rt.Pixels().empty()) return;
    auto& px = rt.MutablePixels();
    std::fill(px.begin(), px.end(), Color32::From(bg));
    if (it == cleared_.end())
        cleared_.push_back({&rt, rt.Version()});
    else
        it->version = rt.Version();
}

void NullRenderer::EndFrame()
{
    last_.swap(current_);
    lastCount_ = currentCount_;
    ++frames_;
}

bool NullRenderer::ReadScreenPixels(Texture2D& into)
{
    Color c = screenColor_;
    c.a = 1.f;
    into.Fill(c);
    into.Apply();
    return true;
}

const ViewStats* NullRenderer::StatsFor(const Camera& camera) const
{
    for (const ViewStats& s : LastFrame())
        if (s.camera == &camera) return &s;
    return nullptr;
}
} // namespace engine

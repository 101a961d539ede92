#include "engine/render/render_system.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/null_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/shader.h"

namespace engine
{
RenderSystem& RenderSystem::Of(World& world) { return world.System<RenderSystem>(); }

namespace
{
struct Frustum
{
    Vector4 planes[6];

    explicit Frustum(const Matrix4& m)
    {
        auto row = [&](int i) { return Vector4(m[0][i], m[1][i], m[2][i], m[3][i]); };
        const Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
        planes[0] = r3 + r0;
        planes[1] = r3 - r0;
        planes[2] = r3 + r1;
        planes[3] = r3 - r1;
        planes[4] = r3 + r2;
        planes[5] = r3 - r2;
    }

    bool Overlaps(const Bounds& b) const
    {
        for (const Vector4& p : planes) {
            const Vector3 n(p);
            const float reach = std::abs(n.x) * b.extents.x + std::abs(n.y) * b.extents.y + std::abs(n.z) * b.extents.z;
            if (glm::dot(n, b.center) + p.w + reach < 0) return false;
        }
        return true;
    }
};

bool OnLayer(uint32_t mask, const Component& c) { return (mask >> c.gameObject().Layer()) & 1u; }

bool SameBatch(const MeshDraw& a, const MeshDraw& b)
{
    return a.mesh == b.mesh && a.material == b.material && a.subMesh == b.subMesh;
}

int CountRuns(const std::vector<MeshDraw>& list)
{
    int runs = 0;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (i == 0 || !SameBatch(list[i - 1], list[i])) ++runs;
    return runs;
}

} // namespace

RenderSystem::RenderSystem(World&) : backend_(defaultBackend_ ? defaultBackend_ : std::make_shared<NullRenderer>())
{
    // Room for a race's renderers, so an effect or a line shown mid-race grows no list.
    meshes_.reserve(1024);
    lines_.reserve(32);
    particles_.reserve(64);
    cameras_.reserve(8);
    lights_.reserve(8);
    order_.reserve(8);
    views_.reserve(8);
}

RenderSystem::~RenderSystem()
{
    // Components outlive the system only during world teardown: forget their slots.
    for (auto* list : {&meshes_, &lines_, &particles_})
        for (Renderer* r : *list) r->slot_ = -1;
    for (Camera* c : cameras_) c->slot_ = -1;
    for (Light* l : lights_) l->slot_ = -1;
}

void RenderSystem::SetDefaultBackend(std::shared_ptr<RenderBackend> backend) { defaultBackend_ = std::move(backend); }

void RenderSystem::SetBackend(std::shared_ptr<RenderBackend> backend)
{
    backend_ = backend ? std::move(backend) : std::make_shared<NullRenderer>();
}

NullRenderer* RenderSystem::Null() const { return dynamic_cast<NullRenderer*>(backend_.get()); }

std::vector<Renderer*>& RenderSystem::ListFor(const Renderer& r)
{
    switch (r.Kind()) {
    case RendererKind::Mesh: return meshes_;
    case RendererKind::Line: return lines_;
    case RendererKind::Particles: return particles_;
    }
    return meshes_;
}

template <class T>
void RenderSystem::AddTo(std::vector<T*>& list, T& item)
{
    if (item.slot_ >= 0) return;
    item.slot_ = static_cast<int>(list.size());
    list.push_back(&item);
}

template <class T>
void RenderSystem::RemoveFrom(std::vector<T*>& list, T& item)
{
    const int slot = item.slot_;
    item.slot_ = -1;
    if (slot < 0 || static_cast<std::size_t>(slot) >= list.size() || list[static_cast<std::size_t>(slot)] != &item)
        return;
    const auto i = static_cast<std::size_t>(slot);
    list[i] = list.back();
    list.pop_back();
    if (i < list.size()) list[i]->slot_ = static_cast<int>(i);
}

void RenderSystem::Add(Renderer& r) { AddTo(ListFor(r), r); }
void RenderSystem::Remove(Renderer& r) { RemoveFrom(ListFor(r), r); }
void RenderSystem::Add(Camera& c) { AddTo(cameras_, c); }
void RenderSystem::Remove(Camera& c) { RemoveFrom(cameras_, c); }
void RenderSystem::Add(Light& l) { AddTo(lights_, l); }
void RenderSystem::Remove(Light& l) { RemoveFrom(lights_, l); }

void RenderSystem::SimulateParticles(float scaledDt, float unscaledDt)
{
    for (std::size_t i = 0; i < particles_.size(); ++i) {
        auto* ps = static_cast<ParticleSystem*>(particles_[i]);
        ps->Simulate(ps->main.useUnscaledTime ? unscaledDt : scaledDt);
    }
}

void RenderSystem::BuildView(Camera& cam, CameraView& v) const
{
    v.Clear();
    v.camera = &cam;
    v.view = cam.WorldToCameraMatrix();
    v.projection = cam.ProjectionMatrix();
    v.viewProjection = v.projection * v.view;
    v.position = cam.transform().Position();
    v.target = cam.targetTexture.get();
    v.pixelWidth = cam.PixelWidth();
    v.pixelHeight = cam.PixelHeight();
    v.replacementShader = cam.ReplacementShader();
    const Frustum frustum(v.viewProjection);
    const Vector3 forward = cam.transform().Forward();

    for (Renderer* base : meshes_) {
        auto* r = static_cast<MeshRenderer*>(base);
        const Mesh* mesh = r->GetMesh().get();
        if (!mesh || !OnLayer(cam.cullingMask, *r) || !mesh->IsValid()) {
            ++v.culledRenderers;
            continue;
        }
        const Matrix4& world = r->transform().LocalToWorld();
        const Bounds b = mesh->GetBounds().Transformed(world);
        if (!frustum.Overlaps(b)) {
            ++v.culledRenderers;
            continue;
        }
        const float depth = glm::dot(b.center - v.position, forward);
        const auto& mats = r->sharedMaterials();
        const int subCount = std::max(mesh->SubMeshCount(), 1);
        const std::size_t slots = std::max<std::size_t>(mats.size(), 1);
        for (std::size_t i = 0; i < slots; ++i) {
            const Material* m = i < mats.size() && mats[i] ? mats[i].get() : Material::Default().get();
            const int sub = std::min(static_cast<int>(i), subCount - 1);
            MeshDraw d{mesh, m, r, world, sub, depth};
            (m->renderQueue >= 2500 ? v.transparent : v.opaque).push_back(d);
        }
    }
    std::sort(v.opaque.begin(), v.opaque.end(), [](const MeshDraw& a, const MeshDraw& b) {
        if (a.material->GetShader() != b.material->GetShader())
            return a.material->GetShader() < b.material->GetShader();
        if (a.material->renderQueue != b.material->renderQueue)
            return a.material->renderQueue < b.material->renderQueue;
        if (a.material->Id() != b.material->Id()) return a.material->Id() < b.material->Id();
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        if (a.subMesh != b.subMesh) return a.subMesh < b.subMesh;
        return a.viewDepth < b.viewDepth;
    });
    std::sort(v.transparent.begin(), v.transparent.end(), [](const MeshDraw& a, const MeshDraw& b) {
        if (a.material->renderQueue != b.material->renderQueue)
            return a.material->renderQueue < b.material->renderQueue;
        return a.viewDepth > b.viewDepth;
    });

    for (Renderer* base : lines_) {
        auto* l = static_cast<LineRenderer*>(base);
        if (l->PositionCount() >= 2 && OnLayer(cam.cullingMask, *l)) v.lines.push_back(l);
    }
    for (Renderer* base : particles_) {
        auto* p = static_cast<ParticleSystem*>(base);
        if (p->ParticleCount() > 0 && OnLayer(cam.cullingMask, *p)) v.particles.push_back(p);
    }
    for (Light* l : lights_)
        if (l->IsActiveAndEnabled()) v.lights.push_back(l);

    v.batches = CountRuns(v.opaque) + CountRuns(v.transparent) + static_cast<int>(v.lines.size() + v.particles.size());
}

void RenderSystem::Render()
{
    SimulateParticles(Time::DeltaTime(), Time::UnscaledDeltaTime());

    // Depth order, stable for equal depths (insertion sort: few cameras, no allocation).
    order_.clear();
    for (Camera* c : cameras_) {
        order_.emplace_back(c);
        for (std::size_t j = order_.size() - 1; j > 0 && order_[j]->depth < order_[j - 1]->depth; --j)
            std::swap(order_[j], order_[j - 1]);
    }
    if (views_.size() < order_.size()) views_.resize(order_.size());
    // A view has room for every renderer, line, effect and light there is, so a view that sees
    // more than ever before grows nothing (only a part with several materials can add draws).
    for (CameraView& v : views_) {
        if (v.opaque.capacity() < meshes_.capacity()) v.opaque.reserve(meshes_.capacity());
        if (v.transparent.capacity() < meshes_.capacity()) v.transparent.reserve(meshes_.capacity());
        if (v.lines.capacity() < lines_.capacity()) v.lines.reserve(lines_.capacity());
        if (v.particles.capacity() < particles_.capacity()) v.particles.reserve(particles_.capacity());
        if (v.lights.capacity() < lights_.capacity()) v.lights.reserve(lights_.capacity());
    }

    backend_->BeginFrame();
    for (std::size_t i = 0; i < order_.size(); ++i) {
        Camera* cam = order_[i].Get();
        if (!cam || !cam->IsActiveAndEnabled()) continue; // a callback earlier in the frame removed it
        BuildView(*cam, views_[i]);
        backend_->RenderView(views_[i]);
        cam->NotifyPostRender();
    }
    backend_->EndFrame();
    ++frames_;
}

bool RenderSystem::CaptureScreen(Texture2D& into) { return backend_->ReadScreenPixels(into); }
} // namespace engine

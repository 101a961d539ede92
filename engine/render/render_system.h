#pragma once
// The world's rendering service: keeps flat lists of the enabled renderers, cameras and lights,
// steps particle effects, and in the frame's render hook culls and sorts each camera's view and
// hands it to the backend (null headless, GLES3 in a window).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/world_system.h"
#include "engine/render/camera_view.h"

namespace engine
{
class World;
class Camera;
class Light;
class NullRenderer;
class RenderBackend;
class Renderer;
class Texture2D;

class RenderSystem : public WorldSystem
{
public:
    explicit RenderSystem(World& world);
    ~RenderSystem() override;

    static RenderSystem& Of(World& world);

    /// 3D draws before the UI (which renders at a higher order).
    int Order() const override { return 100; }
    void Render() override;

    /// Backend that render systems made from now on use; none: each gets its own null renderer.
    static void SetDefaultBackend(std::shared_ptr<RenderBackend> backend);
    void SetBackend(std::shared_ptr<RenderBackend> backend);
    RenderBackend& Backend() const { return *backend_; }
    /// The backend when it is the null renderer (tests read what was drawn), else none.
    NullRenderer* Null() const;

    /// Enabled cameras, in the order they were enabled (they render in depth order).
    const std::vector<Camera*>& Cameras() const { return cameras_; }
    const std::vector<Light*>& Lights() const { return lights_; }
    const std::vector<Renderer*>& MeshRenderers() const { return meshes_; }
    const std::vector<Renderer*>& LineRenderers() const { return lines_; }
    const std::vector<Renderer*>& ParticleSystems() const { return particles_; }

    /// Culls and sorts what the camera sees (as Render does for each camera).
    void BuildView(Camera& camera, CameraView& view) const;
    /// Steps every active particle effect (Render does it with the frame's time).
    void SimulateParticles(float scaledDt, float unscaledDt);
    /// The last frame on screen (screen capture).
    bool CaptureScreen(Texture2D& into);
    int64_t FramesRendered() const { return frames_; }

    // Registration, by the components while enabled and active.
    void Add(Renderer& r);
    void Remove(Renderer& r);
    void Add(Camera& c);
    void Remove(Camera& c);
    void Add(Light& l);
    void Remove(Light& l);

private:
    std::vector<Renderer*>& ListFor(const Renderer& r);
    template <class T>
    static void AddTo(std::vector<T*>& list, T& item);
    template <class T>
    static void RemoveFrom(std::vector<T*>& list, T& item);

    std::vector<Renderer*> meshes_, lines_, particles_;
    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    std::vector<CameraView> views_;
    std::vector<Ref<Camera>> order_; ///< this frame's cameras by depth
    std::shared_ptr<RenderBackend> backend_;
    int64_t frames_ = 0;
    static inline std::shared_ptr<RenderBackend> defaultBackend_;
};
} // namespace engine

#pragma once
// What one camera draws this frame, culled and sorted by the render system in flat arrays so
// a backend can walk them straight into instanced draws: runs of equal (mesh, material,
// sub-mesh) in `opaque` are one instanced draw each.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine
{
class Camera;
class Light;
class LineRenderer;
class Material;
class Mesh;
class MeshRenderer;
class ParticleSystem;
class RenderTexture;
class Shader;

struct MeshDraw
{
    const Mesh* mesh;
    const Material* material;
    const MeshRenderer* renderer;
    Matrix4 localToWorld;
    int subMesh;
    float viewDepth; ///< distance ahead of the camera of the renderer's bounds centre
};

struct CameraView
{
    Camera* camera = nullptr;
    Matrix4 view{1.f};       ///< Camera::WorldToCameraMatrix()
    Matrix4 projection{1.f}; ///< Camera::ProjectionMatrix()
    Matrix4 viewProjection{1.f};
    Vector3 position{0};
    RenderTexture* target = nullptr; ///< none: the screen
    int pixelWidth = 0, pixelHeight = 0;
    const Shader* replacementShader = nullptr;

    std::vector<MeshDraw> opaque;      ///< sorted by shader, material, mesh, then front to back
    std::vector<MeshDraw> transparent; ///< back to front
    std::vector<const LineRenderer*> lines;
    std::vector<const ParticleSystem*> particles;
    std::vector<const Light*> lights;
    int batches = 0;         ///< draw calls the lists make when equal runs are instanced
    int culledRenderers = 0; ///< mesh renderers left out: outside the view or of a masked layer

    void Clear()
    {
        opaque.clear();
        transparent.clear();
        lines.clear();
        particles.clear();
        lights.clear();
        batches = 0;
        culledRenderers = 0;
    }
};
} // namespace engine

#pragma once
// The meshes of a view as instanced draws. Opaque draws are grouped by (shading family,
// shadow receiving, texture, mesh, sub-mesh), whatever their material, and each group is one
// instanced draw; "_Color" and the model matrix go per instance. Transparent draws keep their
// back-to-front order and merge only runs. The same batches serve a shadow camera, drawn with
// the caster program.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/gl/gl_api.h"
#include "engine/render/gl/gl_program.h"

namespace engine
{
class GlResourceCache;
class Material;
class Shader;
struct CameraView;
struct GlFrameStats;
struct MeshDraw;

class GlMeshBatches
{
public:
    GlMeshBatches() = default;
    ~GlMeshBatches();
    GlMeshBatches(const GlMeshBatches&) = delete;
    GlMeshBatches& operator=(const GlMeshBatches&) = delete;

    /// Compiles the mesh and caster programs; false (logged) when they do not build.
    bool Init(GlDialect dialect);

    /// Forgets the batches collected.
    void Clear();
    /// Adds the batches of the view's opaque or transparent list; `caster`: for a shadow camera
    /// (every caster, no textures or colours).
    void Collect(const CameraView& v, bool opaque, bool caster, GlResourceCache& cache);
    /// Uploads the instances and draws the collected batches. `depthOnly`: a caster pass into a depth texture;
    /// `transparent`: blended, writing no depth.
    void Draw(const CameraView& v, bool caster, bool depthOnly, bool transparent, GlResourceCache& cache,
              GlFrameStats& stats);
    bool Empty() const { return batches_.empty(); }

private:
    struct Instance
    {
        Matrix4 model;
        Vector4 color;
    };
    struct Batch
    {
        uint32_t first, count; ///< range of instances_
        const MeshDraw* draw;  ///< first draw of the batch (mesh, material, renderer)
        GLuint texture;        ///< main texture (0: white)
        uint8_t kind;          ///< ProgramKind
        bool receive;          ///< receives shadows
    };
    uint8_t KindOf(const Material& m);
    void UploadShadowGlobals(const GlProgram& p, bool receive, GlResourceCache& cache);

    GlProgram mesh_, caster_;
    GLuint instanceBuffer_ = 0;
    std::size_t instanceCapacity_ = 0; ///< bytes
    // Scratch of the view being drawn, reused frame after frame.
    std::vector<uint64_t> keys_;
    std::vector<Instance> instances_;
    std::vector<Batch> batches_;
    const Shader* lastShader_ = nullptr; ///< KindOf's one-entry cache
    uint8_t lastKind_ = 0;
};
} // namespace engine

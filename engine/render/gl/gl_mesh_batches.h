#pragma once
// The meshes of a view as instanced draws. Opaque draws are grouped by (shading family,
// shadow receiving, texture, mesh, sub-mesh), whatever their material, and each group is one
// instanced draw; "_Color" and the model matrix go per instance. Transparent draws keep their
// back-to-front order and merge only runs. The same batches serve a shadow camera, drawn with
// the caster program.
#include <array>
#include <cstdint>
#include <memory>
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

    /// Compiles the caster program and the commonest mesh variant; false (logged) when they do
    /// not build. The other variants are compiled on first use.
    bool Init(GlDialect dialect);
    /// Compiles every mesh variant now; false when one does not build (tests).
    bool BuildAllVariants();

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
    /// What a batch's pixels need: an index into variants_.
    struct Variant
    {
        uint8_t shadow = 0; ///< 0 none, 1 depth map, 2 silhouette
        bool textured = false, lit = true;
        uint8_t fog = 0; ///< 0 none, 1 linear, 2 exponential, 3 exponential squared
        int Index() const { return ((shadow * 2 + (textured ? 1 : 0)) * 2 + (lit ? 1 : 0)) * 4 + fog; }
    };
    static constexpr int kVariants = 3 * 2 * 2 * 4;
    uint8_t KindOf(const Material& m);
    /// The variant's program, built on first use; the commonest one when it does not build.
    GlProgram& MeshProgram(const Variant& v);
    /// Makes the variant's program current, with the view's uniforms set once per view.
    const GlProgram& UseMeshProgram(const Variant& variant, const CameraView& v);

    GlDialect dialect_ = GlDialect::Es3;
    GlProgram caster_;
    std::array<std::unique_ptr<GlProgram>, kVariants> variants_;
    std::array<bool, kVariants> failed_{};      ///< a variant that did not build is not tried again
    std::array<uint32_t, kVariants> viewSet_{}; ///< the view whose uniforms the variant holds
    uint32_t viewSerial_ = 0;
    // The shadow map of the view being drawn (found once per Draw).
    uint8_t shadowKind_ = 0;
    GLuint shadowTexture_ = 0;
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

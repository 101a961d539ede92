#pragma once
// The OpenGL ES 3 backend. One forward pass per camera: directional light and ambient on the
// flat-shaded low-poly look (vertex colour x "_Color" x "_MainTex"), fog, the sky gradient,
// lines as camera-facing strips, particles as instanced camera-facing quads, render textures
// and the shadow globals the shadow casters publish.
//
// Batching: opaque draws are grouped by (program, texture, mesh, sub-mesh, shadow receiving),
// whatever their material, and each group is one instanced draw; "_Color" and the model matrix
// are per instance. Transparent draws keep their back-to-front order and merge only runs.
//
// The screen is drawn into an off-screen colour target of the window's size; Present() copies
// it to the window, so a capture reads the last whole frame at any time.
//
// Needs a current GL context on the calling thread for its whole life.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/gl/gl_api.h"
#include "engine/render/gl/gl_program.h"
#include "engine/render/render_backend.h"

namespace engine
{
class GlCanvas;
class Material;
class Mesh;
class RenderTexture;
class Texture;
struct MeshDraw;

/// Draw calls and work of one frame.
struct GlFrameStats
{
    int drawCalls = 0;   ///< every glDraw* of the frame (3D views and the UI)
    int views = 0;       ///< cameras rendered
    int instances = 0;   ///< mesh instances drawn
    int uiDrawCalls = 0; ///< of drawCalls, those of the UI
};

class GlRenderer : public RenderBackend
{
public:
    explicit GlRenderer(GlDialect dialect);
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    /// Compiles the programs and makes the fixed resources; false (logged) when the GL cannot.
    bool Init();
    bool Initialized() const { return initialized_; }
    GlDialect Dialect() const { return dialect_; }

    const char* Name() const override { return "gles3"; }
    void BeginFrame() override;
    void RenderView(const CameraView& view) override;
    void EndFrame() override;
    /// The last whole frame (the current one while it is being drawn), scaled into `into`.
    bool ReadScreenPixels(Texture2D& into) override;

    /// Size of the window's drawable in pixels; the screen target follows it.
    void SetScreenSize(int width, int height);
    int ScreenWidth() const { return screenWidth_; }
    int ScreenHeight() const { return screenHeight_; }
    /// Starts the frame if no camera did (a frame of UI only).
    void EnsureFrameBegun();
    /// Makes the screen target the framebuffer drawn into.
    void BindScreenTarget() const { glBindFramebuffer(GL_FRAMEBUFFER, screenFbo_); }
    /// Copies the screen target to the window's framebuffer and closes the frame's statistics.
    void Present(GLuint windowFramebuffer = 0);
    /// The UI's drawing surface (drawn over the 3D views of the frame).
    GlCanvas& Canvas() { return *canvas_; }

    const GlFrameStats& LastFrame() const { return last_; }
    const GlFrameStats& CurrentFrame() const { return current_; }

    /// Reads a colour render texture back into its CPU pixel buffer (for Texture2D::ReadPixels).
    bool ReadTargetPixels(RenderTexture& rt);

    // For the UI canvas and tests: the GL texture of a texture object (white when none).
    GLuint TextureId(const Texture* tex, const std::shared_ptr<Texture>* owner = nullptr);
    GLuint WhiteTexture() const { return white_; }
    void CountDrawCall(bool ui);

private:
    struct MeshGpu;
    struct TextureGpu;
    struct TargetGpu;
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
    enum ProgramKind : uint8_t;

    MeshGpu* MeshFor(const MeshDraw& d);
    TargetGpu* TargetFor(const RenderTexture& rt, const std::shared_ptr<RenderTexture>* owner);
    void BindTarget(const CameraView& v, int& width, int& height);
    void Clear(const CameraView& v);
    void SetCommonUniforms(const GlProgram& p, const CameraView& v);
    void UploadShadowGlobals(const GlProgram& p, bool receive);
    uint8_t KindOf(const Material& m);
    void CollectBatches(const CameraView& v, bool opaque, bool replacement);
    void DrawBatches(const CameraView& v, bool replacement, bool depthOnly, bool transparent);
    void DrawSky(const CameraView& v);
    void DrawLines(const CameraView& v);
    void DrawParticles(const CameraView& v);
    void UploadInstances();
    void CollectGarbage();

    GlDialect dialect_;
    bool initialized_ = false;
    bool frameBegun_ = false;
    int64_t frame_ = 0;
    GlProgram mesh_, shadowCaster_, sky_, line_, particle_;
    GLuint white_ = 0, softDisc_ = 0;
    GLuint instanceBuffer_ = 0;
    std::size_t instanceCapacity_ = 0; ///< bytes
    GLuint lineVao_ = 0, lineBuffer_ = 0;
    std::size_t lineCapacity_ = 0;
    GLuint particleVao_ = 0, quadBuffer_ = 0, particleBuffer_ = 0;
    std::size_t particleCapacity_ = 0;
    GLuint emptyVao_ = 0;
    // The screen target.
    GLuint screenFbo_ = 0, screenColor_ = 0, screenDepth_ = 0;
    int screenWidth_ = 0, screenHeight_ = 0;
    int allocatedWidth_ = 0, allocatedHeight_ = 0;

    std::unordered_map<const void*, std::unique_ptr<MeshGpu>> meshes_;
    std::unordered_map<const void*, std::unique_ptr<TextureGpu>> textures_;
    std::unordered_map<const void*, std::unique_ptr<TargetGpu>> targets_;
    std::vector<const void*> garbage_;

    // Per view scratch, reused frame after frame.
    std::vector<uint64_t> keys_;
    std::vector<Instance> instances_;
    std::vector<Batch> batches_;
    struct LineVertex
    {
        Vector3 pos;
        Color color;
        Vector2 uv;
    };
    std::vector<LineVertex> lineVerts_;
    struct ParticleInstance
    {
        Vector4 posSize;
        Color color;
    };
    std::vector<ParticleInstance> particleInsts_;
    std::vector<uint8_t> readback_;
    const void* lastShader_ = nullptr;
    uint8_t lastKind_ = 0;

    std::unique_ptr<GlCanvas> canvas_;
    GlFrameStats current_, last_;
};
} // namespace engine

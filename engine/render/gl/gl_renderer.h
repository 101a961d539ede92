#pragma once
// The OpenGL ES 3 backend. One forward pass per camera: directional light and ambient on the
// flat-shaded low-poly look (vertex colour x "_Color" x "_MainTex"), fog, the sky gradient,
// lines as camera-facing strips, particles as instanced camera-facing quads, render textures
// and the shadow globals the shadow casters publish. The pieces live beside it: the GPU copies
// (gl_resource_cache), the instanced mesh batches (gl_mesh_batches), and the sky, line and
// particle passes.
//
// Where a frame goes: straight into the window's framebuffer, or, while frames are kept (the
// default: tests, screenshots, captures), into an off-screen colour target of the window's size
// that Present() copies to the window, so a capture reads the last whole frame at any time.
// With a scene scale below 1 the 3D views that draw to the screen render into a smaller target
// that is stretched over the frame before the UI, which stays sharp at full size.
//
// Needs a current GL context on the calling thread for its whole life.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/gl/gl_api.h"
#include "engine/render/gl/gl_line_pass.h"
#include "engine/render/gl/gl_mesh_batches.h"
#include "engine/render/gl/gl_particle_pass.h"
#include "engine/render/gl/gl_pass_common.h"
#include "engine/render/gl/gl_resource_cache.h"
#include "engine/render/gl/gl_sky_pass.h"
#include "engine/render/render_backend.h"

namespace engine
{
class GlCanvas;
class RenderTexture;
class Texture;

class GlRenderer : public RenderBackend
{
public:
    explicit GlRenderer(GlDialect dialect);
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    /// Compiles the programs and makes the fixed resources; false (logged) when the GL cannot.
    bool Init();
    /// Compiles now every program variant otherwise compiled on first use; false when one does
    /// not build (tests; a loading screen could).
    bool CompileAllVariants() { return batches_.BuildAllVariants(); }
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
    /// The window's framebuffer (0 for the default one). Frames drawn straight into it need it to
    /// have a depth buffer.
    void SetWindowFramebuffer(GLuint fbo) { windowFbo_ = fbo; }
    /// Keep each frame off-screen (true, the default) or draw straight into the window, which
    /// saves a copy of the whole frame. A capture asked for while not kept reads what the window
    /// holds now and keeps frames from the next one on.
    void SetKeepFrames(bool keep);
    bool KeepsFrames() const { return keepFramesNext_; }
    /// Share of the screen's width and height the 3D views draw at (0.25..1), from the next frame.
    void SetSceneScale(float scale);
    float SceneScale() const { return sceneScaleNext_; }
    /// Starts the frame if no camera did (a frame of UI only).
    void EnsureFrameBegun();
    /// Makes the frame's output the framebuffer drawn into, the 3D views drawn so far stretched
    /// into it first (for the UI and the debug GUI over them).
    void BindScreenTarget();
    /// Finishes the frame in the window's framebuffer (the kept frame copied there) and closes the
    /// frame's statistics.
    void Present();
    /// The UI's drawing surface (drawn over the 3D views of the frame).
    GlCanvas& Canvas() { return *canvas_; }

    const GlFrameStats& LastFrame() const { return last_; }
    const GlFrameStats& CurrentFrame() const { return current_; }

    /// Reads a colour render texture back into its CPU pixel buffer (for Texture2D::ReadPixels).
    bool ReadTargetPixels(RenderTexture& rt);

    // For the UI canvas and tests: the GL texture of a texture object (white when none).
    GLuint TextureId(const Texture* tex, const std::shared_ptr<Texture>* owner = nullptr)
    {
        return cache_.TextureId(tex, owner);
    }
    GLuint WhiteTexture() const { return cache_.White(); }
    void CountDrawCall(bool ui);

private:
    /// Where the views of this frame that draw to the screen go.
    GLuint OutputFbo() const { return keepFrames_ ? screenFbo_ : windowFbo_; }
    void BindTarget(const CameraView& v, bool toScene);
    void Clear(const CameraView& v, bool toScene);
    /// Clears the output once a frame unless `coveredBy` clears all of it itself.
    void PrepareOutput(const CameraView* coveredBy);
    /// The scaled 3D views, stretched over the output.
    void ResolveScene();
    void AllocateTargets();

    GlDialect dialect_;
    bool initialized_ = false;
    bool frameBegun_ = false;
    GlResourceCache cache_;
    GlMeshBatches batches_;
    GlSkyPass sky_;
    GlLinePass lines_;
    GlParticlePass particles_;
    GLuint windowFbo_ = 0;
    bool keepFrames_ = true, keepFramesNext_ = true;
    float sceneScale_ = 1, sceneScaleNext_ = 1;
    // The kept frame.
    GLuint screenFbo_ = 0, screenColor_ = 0, screenDepth_ = 0;
    int screenWidth_ = 0, screenHeight_ = 0;
    int allocatedWidth_ = 0, allocatedHeight_ = 0;
    // The scaled 3D views.
    GLuint sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0;
    int sceneWidth_ = 0, sceneHeight_ = 0;
    // This frame: the output cleared (or about to be wholly cleared by a view); views drawn into
    // the scene target and not yet stretched over the output; the scene target cleared.
    bool outputReady_ = false, sceneDrawn_ = false, sceneReady_ = false, sceneResolved_ = false;
    std::vector<uint8_t> readback_;

    std::unique_ptr<GlCanvas> canvas_;
    GlFrameStats current_, last_;
};
} // namespace engine

#pragma once
// The OpenGL ES 3 backend. One forward pass per camera: directional light and ambient on the
// flat-shaded low-poly look (vertex colour x "_Color" x "_MainTex"), fog, the sky gradient,
// lines as camera-facing strips, particles as instanced camera-facing quads, render textures
// and the shadow globals the shadow casters publish. The pieces live beside it: the GPU copies
// (gl_resource_cache), the instanced mesh batches (gl_mesh_batches), and the sky, line and
// particle passes.
//
// The screen is drawn into an off-screen colour target of the window's size; Present() copies
// it to the window, so a capture reads the last whole frame at any time.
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
    GLuint TextureId(const Texture* tex, const std::shared_ptr<Texture>* owner = nullptr)
    {
        return cache_.TextureId(tex, owner);
    }
    GLuint WhiteTexture() const { return cache_.White(); }
    void CountDrawCall(bool ui);

private:
    void BindTarget(const CameraView& v, int& width, int& height);
    void Clear(const CameraView& v);

    GlDialect dialect_;
    bool initialized_ = false;
    bool frameBegun_ = false;
    GlResourceCache cache_;
    GlMeshBatches batches_;
    GlSkyPass sky_;
    GlLinePass lines_;
    GlParticlePass particles_;
    // The screen target.
    GLuint screenFbo_ = 0, screenColor_ = 0, screenDepth_ = 0;
    int screenWidth_ = 0, screenHeight_ = 0;
    int allocatedWidth_ = 0, allocatedHeight_ = 0;
    std::vector<uint8_t> readback_;

    std::unique_ptr<GlCanvas> canvas_;
    GlFrameStats current_, last_;
};
} // namespace engine

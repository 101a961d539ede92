/*
 * Drives a frame from the first camera view to the copy into the window. BeginFrame() fixes the
 * frame's settings and targets, RenderView() draws each camera, BindScreenTarget() brings the
 * scaled scene into the output before anything is laid over it, and Present() closes the frame.
 * Clears are put off until something is about to draw, so flags reset at the start of each frame
 * record what is already cleared, drawn or stretched. Init() must succeed before views are drawn.
 * Settings changed during a frame take effect at the next BeginFrame().
 */
#include "engine/render/gl/gl_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/camera_view.h"
#include "engine/render/gl/gl_canvas.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_texture.h"
#include "engine/render/texture_2d.h"

namespace engine
{
bool CheckGlErrors(const char* where)
{
    bool ok = true;
    // GL can hold several error flags and returns one per call, so the loop drains them. Errors
    // raised before the named step are reported under it as well.
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
        Log::Errorf("[Render] GL error 0x{:04x} at {}", static_cast<unsigned>(e), where);
        ok = false;
    }
    return ok;
}

GlRenderer::GlRenderer(GlDialect dialect) : dialect_(dialect) {}

GlRenderer::~GlRenderer()
{
    // The canvas holds a reference to this renderer, so it goes first, while everything else still
    // exists.
    canvas_.reset();
    const GLuint renderbuffers[] = {screenColor_, screenDepth_, sceneColor_, sceneDepth_};
    glDeleteRenderbuffers(4, renderbuffers);
    // GL ignores zero names, so targets that were never made need no test. windowFbo_ is left out
    // because it is supplied from outside.
    const GLuint framebuffers[] = {screenFbo_, sceneFbo_};
    glDeleteFramebuffers(2, framebuffers);
}

bool GlRenderer::Init()
{
    if (initialized_) return true;
    if (!batches_.Init(dialect_) || !sky_.Init(dialect_) || !lines_.Init(dialect_) || !particles_.Init(dialect_))
        return false;
    cache_.Init();
    canvas_ = std::make_unique<GlCanvas>(*this);
    if (!canvas_->Init()) return false;
    // A pending GL error also fails the set-up, and RenderView() then does nothing.
    initialized_ = CheckGlErrors("renderer set-up");
    return initialized_;
}

void GlRenderer::SetScreenSize(int width, int height)
{
    // At least one pixel each way, since these sizes are later divided by and used for storage.
    screenWidth_ = std::max(width, 1);
    screenHeight_ = std::max(height, 1);
}

void GlRenderer::CountDrawCall(bool ui)
{
    ++current_.drawCalls;
    if (ui) ++current_.uiDrawCalls;
}

void GlRenderer::SetKeepFrames(bool keep) { keepFramesNext_ = keep; }

void GlRenderer::SetSceneScale(float scale)
{
    // NaN and infinity are caught before the clamp and mean full size; 0.1 becomes 0.25 and 2
    // becomes 1.
    sceneScaleNext_ = std::isfinite(scale) ? std::clamp(scale, 0.25f, 1.f) : 1.f;
}

void GlRenderer::EnsureFrameBegun()
{
    if (!frameBegun_) BeginFrame();
}

namespace
{
/// Colour and depth renderbuffers of the size on one framebuffer.
void MakeTarget(GLuint& fbo, GLuint& color, GLuint& depth, int width, int height, const char* what)
{
    // The names are generated once; later calls only give the same renderbuffers new storage,
    // which discards their contents. The framebuffer is left bound.
    if (!fbo) {
        glGenFramebuffers(1, &fbo);
        glGenRenderbuffers(1, &color);
        glGenRenderbuffers(1, &depth);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Errorf("[Render] the {}x{} {} is incomplete", width, height, what);
}

void ClearAll(GLuint fbo, int width, int height)
{
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, width, height);
    // glClear obeys the scissor and the write masks, so state left by an earlier pass would
    // otherwise leave parts uncleared.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClearDepthf(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

/// The view clears its whole target, colour and depth, as its first act.
bool ClearsAll(const CameraView& v)
{
    if (!v.camera) return false;
    const CameraClearFlags f = v.camera->clearFlags;
    if (f != CameraClearFlags::Skybox && f != CameraClearFlags::SolidColor) return false;
    const ViewportRect& r = v.camera->rect;
    // A left half view with x 0 and width 0.5 reaches only 0.5, so it does not count as covering
    // the target.
    return r.x <= 0 && r.y <= 0 && r.x + r.width >= 1 && r.y + r.height >= 1;
}
} // namespace

void GlRenderer::AllocateTargets()
{
    // Storage is remade only when the size differs from what was last allocated, and the screen
    // target only in frames that are kept.
    if (keepFrames_ && (allocatedWidth_ != screenWidth_ || allocatedHeight_ != screenHeight_)) {
        MakeTarget(screenFbo_, screenColor_, screenDepth_, screenWidth_, screenHeight_, "screen target");
        allocatedWidth_ = screenWidth_;
        allocatedHeight_ = screenHeight_;
    }
    if (sceneScale_ < 1) {
        const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(screenWidth_) * sceneScale_)));
        const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(screenHeight_) * sceneScale_)));
        if (w != sceneWidth_ || h != sceneHeight_) {
            MakeTarget(sceneFbo_, sceneColor_, sceneDepth_, w, h, "scaled scene target");
            sceneWidth_ = w;
            sceneHeight_ = h;
        }
    }
}

void GlRenderer::BeginFrame()
{
    if (frameBegun_) return; // a second render pass in one frame draws over the first
    frameBegun_ = true;
    current_ = GlFrameStats{};
    // Both settings are copied once here because OutputFbo() and the target sizes depend on them;
    // a change halfway would split the frame between two targets.
    keepFrames_ = keepFramesNext_;
    sceneScale_ = sceneScaleNext_;
    // No size has been set yet, and a target of zero size would be incomplete.
    if (screenWidth_ <= 0) SetScreenSize(1, 1);
    AllocateTargets();
    // The output is bound below but not cleared; PrepareOutput() or ResolveScene() settles its
    // first contents.
    outputReady_ = sceneDrawn_ = sceneReady_ = sceneResolved_ = false;
    glBindFramebuffer(GL_FRAMEBUFFER, OutputFbo());
    glViewport(0, 0, screenWidth_, screenHeight_);
    glDisable(GL_SCISSOR_TEST);
}

void GlRenderer::PrepareOutput(const CameraView* coveredBy)
{
    if (outputReady_) return;
    outputReady_ = true;
    // A view that clears all of the output makes a clear of our own a second full-screen layer.
    if (!coveredBy || !ClearsAll(*coveredBy)) ClearAll(OutputFbo(), screenWidth_, screenHeight_);
}

void GlRenderer::ResolveScene()
{
    // Runs at most once a frame, and not at all if no view drew into the scene target. Screen
    // views that come afterwards draw straight into the output at full size.
    if (!sceneDrawn_ || sceneResolved_) return;
    sceneResolved_ = true;
    outputReady_ = true; // the stretched scene covers the whole output
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, OutputFbo());
    // The scissor would clip the blit. Only colour is copied, since GL allows linear filtering for
    // colour but not for depth.
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(0, 0, sceneWidth_, sceneHeight_, 0, 0, screenWidth_, screenHeight_, GL_COLOR_BUFFER_BIT,
                      GL_LINEAR);
    // The UI's depth-tested canvases meet a cleared depth: the scene's is at another size.
    glBindFramebuffer(GL_FRAMEBUFFER, OutputFbo());
    glDepthMask(GL_TRUE);
    glClearDepthf(1);
    glClear(GL_DEPTH_BUFFER_BIT);
}

void GlRenderer::BindScreenTarget()
{
    EnsureFrameBegun();
    // Resolving comes first because it marks the output ready, which spares a clear that the
    // stretched scene would cover. With no scene drawn, PrepareOutput() clears the output if no
    // view has.
    ResolveScene();
    PrepareOutput(nullptr);
    glBindFramebuffer(GL_FRAMEBUFFER, OutputFbo());
}

// The frame stays open here so that the UI can still draw after the last view; Present() closes
// it.
void GlRenderer::EndFrame() {}

void GlRenderer::Present()
{
    EnsureFrameBegun();
    canvas_->Flush();
    // Also covers a frame in which nothing was drawn: the output is cleared, so no stale picture
    // is shown.
    BindScreenTarget();
    if (keepFrames_) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, screenFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, windowFbo_);
        glDisable(GL_SCISSOR_TEST);
        // Source and destination have the same size, so nearest filtering copies pixel for pixel.
        glBlitFramebuffer(0, 0, screenWidth_, screenHeight_, 0, 0, screenWidth_, screenHeight_, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, OutputFbo());
    last_ = current_;
    frameBegun_ = false;
    cache_.EndFrame();
}

void GlRenderer::BindTarget(const CameraView& v, bool toScene)
{
    int width = screenWidth_, height = screenHeight_;
    int pw = v.pixelWidth, ph = v.pixelHeight;
    if (const RenderTexture* rt = v.target) {
        // The owning pointer is passed on only if the camera's own texture is the one the view
        // draws to; otherwise the cache gets the bare reference.
        const std::shared_ptr<RenderTexture>* owner =
            v.camera && v.camera->targetTexture.get() == rt ? &v.camera->targetTexture : nullptr;
        GlTargetGpu& t = cache_.TargetFor(*rt, owner);
        t.rendered = true;
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        width = t.width;
        height = t.height;
    } else if (toScene) {
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
        const float sx = static_cast<float>(sceneWidth_) / static_cast<float>(screenWidth_);
        const float sy = static_cast<float>(sceneHeight_) / static_cast<float>(screenHeight_);
        width = sceneWidth_;
        height = sceneHeight_;
        // The view's pixel size is in screen pixels and must shrink with the target. On a 1920
        // wide screen at scale 0.5 the scene is 960 wide, so a 960 pixel view becomes 480.
        pw = static_cast<int>(std::lround(static_cast<float>(pw) * sx));
        ph = static_cast<int>(std::lround(static_cast<float>(ph) * sy));
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, OutputFbo());
    }
    ViewportRect r = v.camera ? v.camera->rect : ViewportRect{};
    const int x = static_cast<int>(std::lround(std::clamp(r.x, 0.f, 1.f) * static_cast<float>(width)));
    const int y = static_cast<int>(std::lround(std::clamp(r.y, 0.f, 1.f) * static_cast<float>(height)));
    // A missing pixel size means the whole target, and the result is cut at the target's edge but
    // never below one pixel. With x at 480 in a 960 wide target, at most 480 remain.
    const int w = std::max(1, std::min(pw > 0 ? pw : width, width - x));
    const int h = std::max(1, std::min(ph > 0 ? ph : height, height - y));
    glViewport(x, y, w, h);
    glScissor(x, y, w, h);
}

void GlRenderer::Clear(const CameraView& v, bool toScene)
{
    // Without a camera there are no clear flags, so the target keeps what it holds.
    if (!v.camera) return;
    GLbitfield bits = 0;
    Color bg = v.camera->backgroundColor;
    switch (v.camera->clearFlags) {
    case CameraClearFlags::Skybox:
        if (RenderSettings::skybox && !v.replacementShader) bg = GlSkyPass::ClearColor(*RenderSettings::skybox, bg);
        [[fallthrough]];
    case CameraClearFlags::SolidColor: bits = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT; break;
    case CameraClearFlags::Depth: bits = GL_DEPTH_BUFFER_BIT; break;
    case CameraClearFlags::Nothing: break;
    }
    if (!bits) return;
    // The whole target at once where the view covers it: a clear without the scissor is a
    // fast path on most GPUs; with stencil too, the packed depth buffer clears in one.
    const bool all = ClearsAll(v) && bits == (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT) && (!v.target || toScene);
    if (all)
        bits |= GL_STENCIL_BUFFER_BIT;
    else
        glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // On screen the alpha is forced to 1; a render texture keeps the background's own alpha.
    glClearColor(bg.r, bg.g, bg.b, v.target ? bg.a : 1.f);
    glClearDepthf(1);
    glClear(bits);
    glDisable(GL_SCISSOR_TEST);
}

void GlRenderer::RenderView(const CameraView& v)
{
    if (!initialized_) return;
    EnsureFrameBegun();
    // The canvas is flushed before the scene test below, because resolving the scene would change
    // its answer.
    canvas_->Flush();
    ++current_.views;
    // Views to the screen draw into the scaled scene target until the UI has drawn over it.
    const bool toScene = !v.target && sceneScale_ < 1 && !sceneResolved_;
    if (toScene) {
        if (!sceneReady_) {
            sceneReady_ = true;
            // Only the first scaled view of the frame may need this clear. Later ones, such as an
            // overlay camera that clears depth only, must keep what is already drawn.
            if (!ClearsAll(v)) ClearAll(sceneFbo_, sceneWidth_, sceneHeight_);
        }
        sceneDrawn_ = true;
    } else if (!v.target) {
        PrepareOutput(&v);
    }
    BindTarget(v, toScene);
    Clear(v, toScene);
    glFrontFace(GL_CW);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glEnable(GL_DEPTH_TEST);
    // Less-or-equal lets a fragment at the cleared depth of 1 still pass.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);

    if (v.replacementShader) {
        // A shadow camera: every caster, opaque or not, in the replacement program.
        const bool depthOnly = v.target && v.target->format == RenderTextureFormat::Depth;
        // One list is emptied, filled by both Collect() calls and drawn once.
        batches_.Clear();
        batches_.Collect(v, true, true, cache_);
        batches_.Collect(v, false, true, cache_);
        batches_.Draw(v, true, depthOnly, false, cache_, current_);
    } else {
        // Opaque, then the sky where nothing was drawn, then lines, particles and transparent meshes.
        batches_.Clear();
        batches_.Collect(v, true, false, cache_);
        batches_.Draw(v, false, false, false, cache_, current_);
        if (v.camera && v.camera->clearFlags == CameraClearFlags::Skybox && RenderSettings::skybox)
            sky_.Draw(v, *RenderSettings::skybox, current_);
        glEnable(GL_BLEND);
        // Alpha has its own factors so that coverage adds up: a source alpha of 0.5 over 0 gives
        // 0.5, where the colour factors would give 0.25.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Blended geometry is still tested against the opaque depth but does not write its own, so
        // it cannot hide what is blended after it.
        glDepthMask(GL_FALSE);
        lines_.Draw(v, cache_, current_);
        particles_.Draw(v, cache_, current_);
        if (!v.transparent.empty()) {
            // The batch list is shared with the opaque meshes, which must already be drawn before
            // it is emptied.
            batches_.Clear();
            batches_.Collect(v, false, false, cache_);
            batches_.Draw(v, false, false, true, cache_, current_);
        }
    }
    // Later clears obey these masks, and later drawing expects the output bound rather than this
    // view's target.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, OutputFbo());
}

bool GlRenderer::ReadScreenPixels(Texture2D& into)
{
    if (!initialized_) return false;
    const bool kept = keepFrames_ && screenFbo_ && allocatedWidth_ > 0;
    if (!kept) {
        // What the window holds now: the frame being drawn, or the last one until the swap.
        keepFramesNext_ = true;
        if (frameBegun_) BindScreenTarget();
    }
    canvas_->Flush();
    // A kept frame is read at the size it was allocated with, as the screen size may have changed
    // since.
    const int w = kept ? allocatedWidth_ : screenWidth_, h = kept ? allocatedHeight_ : screenHeight_;
    readback_.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, kept ? screenFbo_ : windowFbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, readback_.data());
    glBindFramebuffer(GL_FRAMEBUFFER, OutputFbo());
    const int tw = into.Width(), th = into.Height();
    std::vector<Color32> px(static_cast<std::size_t>(tw) * static_cast<std::size_t>(th));
    for (int y = 0; y < th; ++y) {
        // Picks the nearest source row at the centre of each destination row. From 1080 rows to
        // 270, row 0 reads (0 + 540) / 270 = 2 and row 1 reads 1620 / 270 = 6. The 64-bit product
        // avoids overflow.
        const int sy = std::min(h - 1, static_cast<int>((static_cast<int64_t>(y) * h + h / 2) / th));
        for (int x = 0; x < tw; ++x) {
            const int sx = std::min(w - 1, static_cast<int>((static_cast<int64_t>(x) * w + w / 2) / tw));
            const uint8_t* s =
                &readback_[(static_cast<std::size_t>(sy) * static_cast<std::size_t>(w) + static_cast<std::size_t>(sx)) *
                           4];
            // The framebuffer's alpha is dropped, so the captured image is opaque.
            px[static_cast<std::size_t>(y) * static_cast<std::size_t>(tw) + static_cast<std::size_t>(x)] = {s[0], s[1],
                                                                                                            s[2], 255};
        }
    }
    into.SetPixels32(px);
    into.Apply();
    return CheckGlErrors("reading the screen");
}

bool GlRenderer::ReadTargetPixels(RenderTexture& rt)
{
    if (rt.format == RenderTextureFormat::Depth) return false;
    GlTargetGpu* target = cache_.FindTarget(rt);
    // A texture with no GPU target in the cache has nothing to read; its CPU pixels stay
    // untouched.
    if (!target) return false;
    if (!rt.IsCreated()) rt.Create();
    auto& px = rt.MutablePixels();
    px.resize(static_cast<std::size_t>(rt.Width()) * static_cast<std::size_t>(rt.Height()));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target->fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, rt.Width(), rt.Height(), GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glBindFramebuffer(GL_FRAMEBUFFER, OutputFbo());
    return CheckGlErrors("reading a render texture");
}
} // namespace engine

#include "engine/render/gl/gl_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/camera_view.h"
#include "engine/render/gl/gl_canvas.h"
#include "engine/render/gl/gl_shaders.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_texture.h"
#include "engine/render/shader.h"
#include "engine/render/texture_2d.h"

namespace engine
{
bool CheckGlErrors(const char* where)
{
    bool ok = true;
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
        Log::Errorf("[Render] GL error 0x{:04x} at {}", static_cast<unsigned>(e), where);
        ok = false;
    }
    return ok;
}

// Shading families, in the order their batches draw.
enum GlRenderer::ProgramKind : uint8_t
{
    KindBackground = 0, ///< unlit, unfogged, behind everything (a gradient backdrop)
    KindLit = 1,
    KindUnlit = 2,
};

struct GlRenderer::MeshGpu
{
    std::weak_ptr<const void> owner;
    uint32_t version = 0;
    GLuint vao = 0, vbo = 0, ibo = 0;
    struct Range
    {
        uint32_t offset, count; ///< in indices
    };
    std::vector<Range> subMeshes;
    ~MeshGpu()
    {
        glDeleteVertexArrays(1, &vao);
        glDeleteBuffers(1, &vbo);
        glDeleteBuffers(1, &ibo);
    }
};

struct GlRenderer::TextureGpu
{
    std::weak_ptr<const void> owner;
    uint32_t version = 0;
    GLuint id = 0;
    ~TextureGpu() { glDeleteTextures(1, &id); }
};

struct GlRenderer::TargetGpu
{
    std::weak_ptr<const void> owner;
    GLuint fbo = 0, texture = 0, depthBuffer = 0;
    int width = 0, height = 0, depthBits = 0;
    RenderTextureFormat format = RenderTextureFormat::ARGB32;
    bool rendered = false; ///< drawn into at least once
    ~TargetGpu()
    {
        glDeleteFramebuffers(1, &fbo);
        glDeleteTextures(1, &texture);
        glDeleteRenderbuffers(1, &depthBuffer);
    }
};

namespace
{
constexpr GLuint kInstanceAttrib = 4; // 4..7 model matrix columns, 8 colour
constexpr int kGarbagePeriod = 120;   // frames between sweeps of GPU copies of dead objects

struct MeshVertex
{
    Vector3 pos, normal;
    Color color;
    Vector2 uv;
};

bool Contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

void SetColorUniform(GLint loc, const Color& c)
{
    if (loc >= 0) glUniform4f(loc, c.r, c.g, c.b, c.a);
}

const std::shared_ptr<Texture>* FindTexture(const Material& m, std::string_view name)
{
    for (const auto& p : m.Textures())
        if (p.name == name) return p.value ? &p.value : nullptr;
    return nullptr;
}

const Color* FindColor(const Material& m, std::string_view name)
{
    for (const auto& p : m.Colors())
        if (p.name == name) return &p.value;
    return nullptr;
}

Color PickColor(const Material& m, std::initializer_list<std::string_view> names, const Color& fallback)
{
    for (std::string_view n : names)
        if (const Color* c = FindColor(m, n)) return *c;
    return fallback;
}

GLint WrapOf(TextureWrapMode w) { return w == TextureWrapMode::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT; }

void SetupTexture(GLenum target, const Texture& t, bool mipmaps)
{
    const bool point = t.filterMode == FilterMode::Point;
    GLint minFilter = point ? GL_NEAREST : GL_LINEAR;
    if (mipmaps) minFilter = point ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR;
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
    glTexParameteri(target, GL_TEXTURE_WRAP_S, WrapOf(t.wrapMode));
    glTexParameteri(target, GL_TEXTURE_WRAP_T, WrapOf(t.wrapMode));
}

GLuint MakeTexture(int w, int h, const void* rgba, GLint filter)
{
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return id;
}

void StreamUpload(GLenum target, GLuint buffer, std::size_t& capacity, const void* data, std::size_t bytes)
{
    glBindBuffer(target, buffer);
    if (bytes > capacity) {
        capacity = std::max<std::size_t>(bytes * 2, 4096);
        glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    } else {
        glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW); // orphan
    }
    if (bytes) glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

void SetFog(const GlProgram& p, bool on)
{
    float mode = 0;
    if (on && RenderSettings::fog) {
        switch (RenderSettings::fogMode) {
        case FogMode::Linear: mode = 1; break;
        case FogMode::Exponential: mode = 2; break;
        case FogMode::ExponentialSquared: mode = 3; break;
        }
    }
    const GLint params = p.Uniform("uFogParams");
    if (params >= 0)
        glUniform4f(params, mode, RenderSettings::fogStartDistance, RenderSettings::fogEndDistance,
                    RenderSettings::fogDensity);
    SetColorUniform(p.Uniform("uFogColor"), RenderSettings::fogColor);
}

void SetMatrix(const GlProgram& p, const char* name, const Matrix4& m)
{
    const GLint loc = p.Uniform(name);
    if (loc >= 0) glUniformMatrix4fv(loc, 1, GL_FALSE, &m[0][0]);
}

void SetVec3(const GlProgram& p, const char* name, const Vector3& v)
{
    const GLint loc = p.Uniform(name);
    if (loc >= 0) glUniform3f(loc, v.x, v.y, v.z);
}

void SetFloat(const GlProgram& p, const char* name, float v)
{
    const GLint loc = p.Uniform(name);
    if (loc >= 0) glUniform1f(loc, v);
}

void SetInt(const GlProgram& p, const char* name, int v)
{
    const GLint loc = p.Uniform(name);
    if (loc >= 0) glUniform1i(loc, v);
}
} // namespace

GlRenderer::GlRenderer(GlDialect dialect) : dialect_(dialect) {}

GlRenderer::~GlRenderer()
{
    canvas_.reset();
    meshes_.clear();
    textures_.clear();
    targets_.clear();
    if (!initialized_) return;
    const GLuint textures[] = {white_, softDisc_, screenColor_};
    glDeleteTextures(3, textures);
    const GLuint buffers[] = {instanceBuffer_, lineBuffer_, quadBuffer_, particleBuffer_};
    glDeleteBuffers(4, buffers);
    const GLuint vaos[] = {lineVao_, particleVao_, emptyVao_};
    glDeleteVertexArrays(3, vaos);
    glDeleteRenderbuffers(1, &screenDepth_);
    glDeleteFramebuffers(1, &screenFbo_);
}

bool GlRenderer::Init()
{
    if (initialized_) return true;
    if (!mesh_.Build(dialect_, "mesh", gl_shaders::kMesh) ||
        !shadowCaster_.Build(dialect_, "shadow caster", gl_shaders::kShadowCaster) ||
        !sky_.Build(dialect_, "sky", gl_shaders::kSky) || !line_.Build(dialect_, "line", gl_shaders::kLine) ||
        !particle_.Build(dialect_, "particle", gl_shaders::kParticle))
        return false;

    const uint8_t whitePx[4] = {255, 255, 255, 255};
    white_ = MakeTexture(1, 1, whitePx, GL_NEAREST);
    // A soft round dot: the default look of particles without a texture.
    constexpr int kDisc = 32;
    std::vector<uint8_t> disc(kDisc * kDisc * 4);
    for (int y = 0; y < kDisc; ++y)
        for (int x = 0; x < kDisc; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f) / kDisc * 2 - 1,
                        dy = (static_cast<float>(y) + 0.5f) / kDisc * 2 - 1;
            const float a = std::clamp(1.f - std::sqrt(dx * dx + dy * dy), 0.f, 1.f);
            uint8_t* p = &disc[static_cast<std::size_t>(y * kDisc + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(std::lround(std::min(1.f, a * 1.6f) * 255));
        }
    softDisc_ = MakeTexture(kDisc, kDisc, disc.data(), GL_LINEAR);

    glGenBuffers(1, &instanceBuffer_);
    glGenVertexArrays(1, &emptyVao_);

    glGenVertexArrays(1, &lineVao_);
    glGenBuffers(1, &lineBuffer_);
    glBindVertexArray(lineVao_);
    glBindBuffer(GL_ARRAY_BUFFER, lineBuffer_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex),
                          reinterpret_cast<void*>(offsetof(LineVertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(LineVertex),
                          reinterpret_cast<void*>(offsetof(LineVertex, color)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(LineVertex),
                          reinterpret_cast<void*>(offsetof(LineVertex, uv)));

    const float quad[8] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
    glGenVertexArrays(1, &particleVao_);
    glGenBuffers(1, &quadBuffer_);
    glGenBuffers(1, &particleBuffer_);
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, quadBuffer_);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                          reinterpret_cast<void*>(offsetof(ParticleInstance, posSize)));
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                          reinterpret_cast<void*>(offsetof(ParticleInstance, color)));
    glVertexAttribDivisor(2, 1);
    glBindVertexArray(0);

    canvas_ = std::make_unique<GlCanvas>(*this);
    if (!canvas_->Init()) return false;

    keys_.reserve(1024);
    instances_.reserve(1024);
    batches_.reserve(256);
    lineVerts_.reserve(512);
    particleInsts_.reserve(2048);
    initialized_ = CheckGlErrors("renderer set-up");
    return initialized_;
}

void GlRenderer::SetScreenSize(int width, int height)
{
    screenWidth_ = std::max(width, 1);
    screenHeight_ = std::max(height, 1);
}

void GlRenderer::CountDrawCall(bool ui)
{
    ++current_.drawCalls;
    if (ui) ++current_.uiDrawCalls;
}

void GlRenderer::EnsureFrameBegun()
{
    if (!frameBegun_) BeginFrame();
}

void GlRenderer::BeginFrame()
{
    if (frameBegun_) return; // a second render pass in one frame draws over the first
    frameBegun_ = true;
    current_ = GlFrameStats{};
    if (screenWidth_ <= 0) SetScreenSize(1, 1);
    if (allocatedWidth_ != screenWidth_ || allocatedHeight_ != screenHeight_) {
        if (!screenFbo_) {
            glGenFramebuffers(1, &screenFbo_);
            glGenRenderbuffers(1, &screenColor_);
            glGenRenderbuffers(1, &screenDepth_);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, screenColor_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, screenWidth_, screenHeight_);
        glBindRenderbuffer(GL_RENDERBUFFER, screenDepth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, screenWidth_, screenHeight_);
        glBindFramebuffer(GL_FRAMEBUFFER, screenFbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, screenColor_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, screenDepth_);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            Log::Errorf("[Render] the {}x{} screen target is incomplete", screenWidth_, screenHeight_);
        allocatedWidth_ = screenWidth_;
        allocatedHeight_ = screenHeight_;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, screenFbo_);
    glViewport(0, 0, screenWidth_, screenHeight_);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClearDepthf(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlRenderer::EndFrame() {}

void GlRenderer::Present(GLuint windowFramebuffer)
{
    EnsureFrameBegun();
    canvas_->Flush();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, screenFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, windowFramebuffer);
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(0, 0, screenWidth_, screenHeight_, 0, 0, screenWidth_, screenHeight_, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, screenFbo_);
    last_ = current_;
    frameBegun_ = false;
    if (++frame_ % kGarbagePeriod == 0) CollectGarbage();
}

void GlRenderer::CollectGarbage()
{
    std::erase_if(meshes_, [](const auto& e) { return e.second->owner.expired(); });
    std::erase_if(textures_, [](const auto& e) { return e.second->owner.expired(); });
    std::erase_if(targets_, [](const auto& e) { return e.second->owner.expired(); });
}

GlRenderer::MeshGpu* GlRenderer::MeshFor(const MeshDraw& d)
{
    auto& slot = meshes_[d.mesh];
    if (slot && !slot->owner.expired() && slot->version == d.mesh->Version()) return slot.get();
    if (!slot || slot->owner.expired()) {
        slot = std::make_unique<MeshGpu>();
        glGenVertexArrays(1, &slot->vao);
        glGenBuffers(1, &slot->vbo);
        glGenBuffers(1, &slot->ibo);
        glBindVertexArray(slot->vao);
        glBindBuffer(GL_ARRAY_BUFFER, slot->vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, slot->ibo);
        const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, pos)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, color)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
        for (GLuint a = kInstanceAttrib; a <= kInstanceAttrib + 4; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        glBindVertexArray(0);
    }
    if (d.renderer) slot->owner = d.renderer->GetMesh();
    const Mesh& m = *d.mesh;
    std::vector<MeshVertex> verts(m.VertexCount());
    for (std::size_t i = 0; i < verts.size(); ++i) {
        verts[i].pos = m.Vertices()[i];
        verts[i].normal = i < m.Normals().size() ? m.Normals()[i] : Vector3(0, 1, 0);
        verts[i].color = i < m.Colors().size() ? m.Colors()[i] : Color::White();
        verts[i].uv = i < m.UVs().size() ? m.UVs()[i] : Vector2(0);
    }
    std::vector<uint32_t> indices;
    slot->subMeshes.clear();
    for (int s = 0; s < std::max(m.SubMeshCount(), 1); ++s) {
        const auto& tris = m.Triangles(s);
        slot->subMeshes.push_back({static_cast<uint32_t>(indices.size()), static_cast<uint32_t>(tris.size())});
        indices.insert(indices.end(), tris.begin(), tris.end());
    }
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, slot->vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(MeshVertex)), verts.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, slot->ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    slot->version = m.Version();
    return slot.get();
}

GlRenderer::TargetGpu* GlRenderer::TargetFor(const RenderTexture& rt, const std::shared_ptr<RenderTexture>* owner)
{
    auto& slot = targets_[&rt];
    const bool stale = !slot || slot->owner.expired();
    if (!stale && slot->width == rt.Width() && slot->height == rt.Height() && slot->format == rt.format &&
        slot->depthBits == rt.depth)
        return slot.get();
    if (stale && !owner) {
        // Not owned by anything we can watch: still draw, but the copy lives until replaced.
        if (!slot) slot = std::make_unique<TargetGpu>();
    } else {
        slot = std::make_unique<TargetGpu>();
        if (owner) slot->owner = *owner;
    }
    TargetGpu& t = *slot;
    glDeleteFramebuffers(1, &t.fbo);
    glDeleteTextures(1, &t.texture);
    glDeleteRenderbuffers(1, &t.depthBuffer);
    t.fbo = t.texture = t.depthBuffer = 0;
    t.width = rt.Width();
    t.height = rt.Height();
    t.format = rt.format;
    t.depthBits = rt.depth;
    t.rendered = false;
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glGenTextures(1, &t.texture);
    glBindTexture(GL_TEXTURE_2D, t.texture);
    if (rt.format == RenderTextureFormat::Depth) {
        const GLenum internal = rt.depth > 16 ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16;
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), t.width, t.height, 0, GL_DEPTH_COMPONENT,
                     rt.depth > 16 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, nullptr);
        // Depth textures are read unfiltered.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, t.texture, 0);
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        SetupTexture(GL_TEXTURE_2D, rt, false);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.texture, 0);
        if (rt.depth > 0) {
            glGenRenderbuffers(1, &t.depthBuffer);
            glBindRenderbuffer(GL_RENDERBUFFER, t.depthBuffer);
            glRenderbufferStorage(GL_RENDERBUFFER, rt.depth > 16 ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16, t.width,
                                  t.height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depthBuffer);
        }
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Errorf("[Render] render texture '{}' ({}x{}) cannot be drawn into", rt.name, t.width, t.height);
    return &t;
}

GLuint GlRenderer::TextureId(const Texture* tex, const std::shared_ptr<Texture>* owner)
{
    if (!tex) return white_;
    if (const auto* rt = dynamic_cast<const RenderTexture*>(tex)) {
        auto it = targets_.find(rt);
        if (it != targets_.end() && it->second->texture) return it->second->texture;
        // Never drawn into: make it so it reads as cleared.
        std::shared_ptr<RenderTexture> typed;
        if (owner) typed = std::static_pointer_cast<RenderTexture>(*owner);
        GLint bound = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        TargetGpu* t = TargetFor(*rt, owner ? &typed : nullptr);
        glBindFramebuffer(GL_FRAMEBUFFER, t->fbo);
        glClearColor(0, 0, 0, 0);
        glClearDepthf(1);
        glDepthMask(GL_TRUE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDisable(GL_SCISSOR_TEST);
        glClear(rt->format == RenderTextureFormat::Depth ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
        return t->texture;
    }
    const auto* t2d = dynamic_cast<const Texture2D*>(tex);
    if (!t2d) return white_;
    auto& slot = textures_[tex];
    if (slot && !slot->owner.expired() && slot->version == tex->Version()) return slot->id;
    if (!slot || (slot->owner.expired() && owner)) {
        slot = std::make_unique<TextureGpu>();
        glGenTextures(1, &slot->id);
    }
    if (owner) slot->owner = *owner;
    const bool mips = tex->filterMode == FilterMode::Trilinear;
    glBindTexture(GL_TEXTURE_2D, slot->id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t2d->Width(), t2d->Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 t2d->GetPixels32().data());
    SetupTexture(GL_TEXTURE_2D, *tex, mips);
    if (mips) glGenerateMipmap(GL_TEXTURE_2D);
    slot->version = tex->Version();
    return slot->id;
}

uint8_t GlRenderer::KindOf(const Material& m)
{
    const Shader* s = m.GetShader();
    if (s == lastShader_) return lastKind_;
    const std::string_view name = s ? std::string_view(s->Name()) : std::string_view();
    uint8_t kind = KindLit;
    if (Contains(name, "Background"))
        kind = KindBackground;
    else if (Contains(name, "Unlit") || Contains(name, "Sprites") || Contains(name, "UI/") ||
             Contains(name, "Particles"))
        kind = KindUnlit;
    lastShader_ = s;
    lastKind_ = kind;
    return kind;
}

void GlRenderer::BindTarget(const CameraView& v, int& width, int& height)
{
    const RenderTexture* rt = v.target;
    if (rt) {
        const std::shared_ptr<RenderTexture>* owner =
            v.camera && v.camera->targetTexture.get() == rt ? &v.camera->targetTexture : nullptr;
        TargetGpu* t = TargetFor(*rt, owner);
        t->rendered = true;
        glBindFramebuffer(GL_FRAMEBUFFER, t->fbo);
        width = t->width;
        height = t->height;
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, screenFbo_);
        width = screenWidth_;
        height = screenHeight_;
    }
    ViewportRect r = v.camera ? v.camera->rect : ViewportRect{};
    const int x = static_cast<int>(std::lround(std::clamp(r.x, 0.f, 1.f) * static_cast<float>(width)));
    const int y = static_cast<int>(std::lround(std::clamp(r.y, 0.f, 1.f) * static_cast<float>(height)));
    const int w = std::max(1, std::min(v.pixelWidth > 0 ? v.pixelWidth : width, width - x));
    const int h = std::max(1, std::min(v.pixelHeight > 0 ? v.pixelHeight : height, height - y));
    glViewport(x, y, w, h);
    glScissor(x, y, w, h);
}

void GlRenderer::Clear(const CameraView& v)
{
    if (!v.camera) return;
    GLbitfield bits = 0;
    Color bg = v.camera->backgroundColor;
    switch (v.camera->clearFlags) {
    case CameraClearFlags::Skybox:
        if (RenderSettings::skybox && !v.replacementShader)
            bg = PickColor(*RenderSettings::skybox, {"_HorizonColor", "_TopColor", "_SkyColor", "_SkyTint", "_Color"},
                           bg);
        [[fallthrough]];
    case CameraClearFlags::SolidColor: bits = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT; break;
    case CameraClearFlags::Depth: bits = GL_DEPTH_BUFFER_BIT; break;
    case CameraClearFlags::Nothing: break;
    }
    if (!bits) return;
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(bg.r, bg.g, bg.b, v.target ? bg.a : 1.f);
    glClearDepthf(1);
    glClear(bits);
    glDisable(GL_SCISSOR_TEST);
}

void GlRenderer::RenderView(const CameraView& v)
{
    if (!initialized_) return;
    EnsureFrameBegun();
    canvas_->Flush();
    ++current_.views;
    int width = 0, height = 0;
    BindTarget(v, width, height);
    Clear(v);
    glFrontFace(GL_CW);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);

    if (v.replacementShader) {
        // A shadow camera: every caster, opaque or not, in the replacement program.
        const bool depthOnly = v.target && v.target->format == RenderTextureFormat::Depth;
        batches_.clear();
        instances_.clear();
        CollectBatches(v, true, true);
        CollectBatches(v, false, true);
        UploadInstances();
        DrawBatches(v, true, depthOnly, false);
    } else {
        // Opaque, then the sky where nothing was drawn, then lines, particles and transparent meshes.
        batches_.clear();
        instances_.clear();
        CollectBatches(v, true, false);
        UploadInstances();
        DrawBatches(v, false, false, false);
        if (v.camera && v.camera->clearFlags == CameraClearFlags::Skybox && RenderSettings::skybox) DrawSky(v);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        DrawLines(v);
        DrawParticles(v);
        if (!v.transparent.empty()) {
            batches_.clear();
            instances_.clear();
            CollectBatches(v, false, false);
            UploadInstances();
            DrawBatches(v, false, false, true);
        }
    }
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, screenFbo_);
}

void GlRenderer::CollectBatches(const CameraView& v, bool opaque, bool replacement)
{
    const std::vector<MeshDraw>& list = opaque ? v.opaque : v.transparent;
    keys_.clear();
    const bool shadows = !replacement && Shader::GetGlobalTexture("_ShadowTex") != nullptr;
    constexpr uint64_t kIndexMask = (1ull << 40) - 1;
    for (uint64_t i = 0; i < list.size(); ++i) {
        const MeshDraw& d = list[i];
        const ShadowCastingMode casting = d.renderer ? d.renderer->shadowCastingMode : ShadowCastingMode::On;
        if (replacement ? casting == ShadowCastingMode::Off : casting == ShadowCastingMode::ShadowsOnly) continue;
        const uint8_t kind = replacement ? static_cast<uint8_t>(KindLit) : KindOf(*d.material);
        const bool receive = shadows && kind == KindLit && d.renderer && d.renderer->receiveShadows;
        GLuint tex = 0;
        if (!replacement)
            if (const auto* t = FindTexture(*d.material, "_MainTex")) tex = TextureId(t->get(), t);
        // kind | receive | texture | draw index: sorting groups equal state, then equal meshes.
        keys_.push_back((static_cast<uint64_t>(kind) << 61) | (static_cast<uint64_t>(receive) << 60) |
                        (static_cast<uint64_t>(tex & 0xFFFFF) << 40) | i);
    }
    if (opaque) {
        // Within equal state by mesh and sub-mesh, keeping the front-to-back order inside a group.
        std::sort(keys_.begin(), keys_.end(), [&](uint64_t ka, uint64_t kb) {
            if ((ka >> 40) != (kb >> 40)) return (ka >> 40) < (kb >> 40);
            const MeshDraw &da = list[ka & kIndexMask], &db = list[kb & kIndexMask];
            if (da.mesh != db.mesh) return da.mesh < db.mesh;
            if (da.subMesh != db.subMesh) return da.subMesh < db.subMesh;
            return (ka & kIndexMask) < (kb & kIndexMask);
        });
    }
    uint64_t prevState = ~0ull;
    const Mesh* prevMesh = nullptr;
    int prevSub = -1;
    for (uint64_t key : keys_) {
        const MeshDraw& d = list[key & kIndexMask];
        const uint64_t state = key >> 40;
        const Color c = replacement ? Color::White() : d.material->color();
        if (batches_.empty() || state != prevState || d.mesh != prevMesh || d.subMesh != prevSub) {
            Batch b;
            b.first = static_cast<uint32_t>(instances_.size());
            b.count = 0;
            b.draw = &d;
            b.kind = static_cast<uint8_t>(state >> 21);
            b.receive = ((state >> 20) & 1) != 0;
            b.texture = static_cast<GLuint>(state & 0xFFFFF);
            batches_.push_back(b);
            prevState = state;
            prevMesh = d.mesh;
            prevSub = d.subMesh;
        }
        instances_.push_back({d.localToWorld, Vector4(c.r, c.g, c.b, c.a)});
        ++batches_.back().count;
    }
}

void GlRenderer::UploadInstances()
{
    StreamUpload(GL_ARRAY_BUFFER, instanceBuffer_, instanceCapacity_, instances_.data(),
                 instances_.size() * sizeof(Instance));
}

void GlRenderer::SetCommonUniforms(const GlProgram& p, const CameraView& v)
{
    SetMatrix(p, "uViewProj", v.viewProjection);
    SetVec3(p, "uCameraPos", v.position);
}

void GlRenderer::UploadShadowGlobals(const GlProgram& p, bool receive)
{
    int mode = 0;
    if (receive) {
        const std::shared_ptr<Texture> tex = Shader::GetGlobalTexture("_ShadowTex");
        if (const auto* rt = dynamic_cast<const RenderTexture*>(tex.get())) {
            auto it = targets_.find(rt);
            if (it != targets_.end() && it->second->rendered) {
                mode = rt->format == RenderTextureFormat::Depth ? 1 : 2;
                glActiveTexture(GL_TEXTURE1);
                glBindTexture(GL_TEXTURE_2D, it->second->texture);
                glActiveTexture(GL_TEXTURE0);
                SetMatrix(p, "_ShadowMatrix", Shader::GetGlobalMatrix("_ShadowMatrix"));
                SetFloat(p, "_ShadowBias", Shader::GetGlobalFloat("_ShadowBias"));
                SetFloat(p, "_OneMinusShadowStrength", Shader::GetGlobalFloat("_OneMinusShadowStrength"));
                SetFloat(p, "_ShadowStrength", Shader::GetGlobalFloat("_ShadowStrength"));
                const GLint texel = p.Uniform("uShadowTexel");
                if (texel >= 0)
                    glUniform2f(texel, 1.f / static_cast<float>(rt->Width()), 1.f / static_cast<float>(rt->Height()));
            }
        }
    }
    if (mode == 0) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, white_);
        glActiveTexture(GL_TEXTURE0);
    }
    SetInt(p, "uShadowMode", mode);
}

void GlRenderer::DrawBatches(const CameraView& v, bool replacement, bool depthOnly, bool transparent)
{
    if (batches_.empty()) return;
    const GlProgram& p = replacement ? shadowCaster_ : mesh_;
    glUseProgram(p.Id());
    SetCommonUniforms(p, v);
    if (replacement) {
        if (depthOnly) glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    } else {
        SetInt(p, "_MainTex", 0);
        SetInt(p, "_ShadowTex", 1);
        const Color amb = RenderSettings::ambientLight;
        const float ai = RenderSettings::ambientIntensity;
        SetVec3(p, "uAmbient", Vector3(amb.r, amb.g, amb.b) * ai);
        Vector3 dir(0, -1, 0), col(0);
        for (const Light* l : v.lights)
            if (l->type == LightType::Directional) {
                dir = l->Direction();
                col = Vector3(l->color.r, l->color.g, l->color.b) * l->intensity;
                break;
            }
        SetVec3(p, "uLightDir", dir);
        SetVec3(p, "uLightColor", col);
        const GLint st = p.Uniform("uMainTexST");
        if (st >= 0) glUniform4f(st, 1, 1, 0, 0);
    }
    int boundKind = -1, boundReceive = -1;
    GLuint boundTex = ~0u;
    glActiveTexture(GL_TEXTURE0);
    for (const Batch& b : batches_) {
        MeshGpu* gpu = MeshFor(*b.draw);
        const int sub = std::clamp(b.draw->subMesh, 0, static_cast<int>(gpu->subMeshes.size()) - 1);
        const MeshGpu::Range range = gpu->subMeshes[static_cast<std::size_t>(sub)];
        if (range.count == 0) continue;
        if (!replacement) {
            if (b.kind != boundKind) {
                boundKind = b.kind;
                SetFloat(p, "uLit", b.kind == KindLit ? 1.f : 0.f);
                SetFog(p, b.kind != KindBackground);
                // A backdrop neither hides nor is hidden: everything else draws over it.
                if (b.kind == KindBackground)
                    glDisable(GL_DEPTH_TEST);
                else
                    glEnable(GL_DEPTH_TEST);
                glDepthMask(b.kind == KindBackground || transparent ? GL_FALSE : GL_TRUE);
            }
            if (static_cast<int>(b.receive) != boundReceive) {
                boundReceive = b.receive;
                UploadShadowGlobals(p, b.receive);
            }
            const GLuint tex = b.texture ? b.texture : white_;
            if (tex != boundTex) {
                boundTex = tex;
                glBindTexture(GL_TEXTURE_2D, tex);
            }
        }
        glBindVertexArray(gpu->vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        const std::size_t base = static_cast<std::size_t>(b.first) * sizeof(Instance);
        for (GLuint c = 0; c < 4; ++c)
            glVertexAttribPointer(kInstanceAttrib + c, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                  reinterpret_cast<void*>(base + offsetof(Instance, model) + c * sizeof(Vector4)));
        glVertexAttribPointer(kInstanceAttrib + 4, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(base + offsetof(Instance, color)));
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(range.count), GL_UNSIGNED_INT,
                                reinterpret_cast<void*>(static_cast<std::size_t>(range.offset) * sizeof(uint32_t)),
                                static_cast<GLsizei>(b.count));
        CountDrawCall(false);
        current_.instances += static_cast<int>(b.count);
    }
    glEnable(GL_DEPTH_TEST);
    glDepthMask(transparent ? GL_FALSE : GL_TRUE);
}

void GlRenderer::DrawSky(const CameraView& v)
{
    const Material& m = *RenderSettings::skybox;
    const Color bg = v.camera->backgroundColor;
    const Color top = PickColor(m, {"_TopColor", "_SkyColor", "_SkyTint", "_Color"}, bg);
    const Color bottom = PickColor(m, {"_BottomColor", "_GroundColor"}, top);
    const Color* hz = FindColor(m, "_HorizonColor");
    const Color horizon = hz ? *hz : Color::Lerp(top, bottom, 0.5f);
    const float exponent = m.HasProperty("_Exponent") ? std::max(m.GetFloat("_Exponent"), 0.01f) : 1.f;
    glUseProgram(sky_.Id());
    SetMatrix(sky_, "uInvViewProj", glm::inverse(v.viewProjection));
    SetColorUniform(sky_.Uniform("uTop"), top);
    SetColorUniform(sky_.Uniform("uHorizon"), horizon);
    SetColorUniform(sky_.Uniform("uBottom"), bottom);
    SetFloat(sky_, "uExponent", exponent);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    CountDrawCall(false);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
}

void GlRenderer::DrawLines(const CameraView& v)
{
    if (v.lines.empty()) return;
    lineVerts_.clear();
    for (const LineRenderer* l : v.lines) {
        const int n = l->PositionCount();
        const int count = l->loop ? n + 1 : n;
        for (int k = 0; k < count; ++k) {
            const int i = k % n;
            const Vector3 p = l->WorldPosition(i);
            const int prevIndex = l->loop ? (i + n - 1) % n : std::max(i - 1, 0);
            const int nextIndex = l->loop ? (i + 1) % n : std::min(i + 1, n - 1);
            Vector3 tangent = l->WorldPosition(nextIndex) - l->WorldPosition(prevIndex);
            if (glm::dot(tangent, tangent) < 1e-12f) tangent = Vector3(1, 0, 0);
            const Vector3 toCamera = v.position - p;
            Vector3 side = glm::cross(tangent, toCamera);
            const float len = glm::length(side);
            side = len > 1e-9f ? side / len : Vector3(0, 1, 0);
            const float t = count > 1 ? static_cast<float>(k) / static_cast<float>(count - 1) : 0.f;
            const Vector3 half = side * (l->WidthAt(t) * 0.5f);
            const Color c = l->ColorAt(t);
            lineVerts_.push_back({p - half, c, {t, 0}});
            lineVerts_.push_back({p + half, c, {t, 1}});
        }
    }
    StreamUpload(GL_ARRAY_BUFFER, lineBuffer_, lineCapacity_, lineVerts_.data(),
                 lineVerts_.size() * sizeof(LineVertex));
    glUseProgram(line_.Id());
    SetCommonUniforms(line_, v);
    SetFog(line_, true);
    SetInt(line_, "_MainTex", 0);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(lineVao_);
    GLint first = 0;
    for (const LineRenderer* l : v.lines) {
        const int count = (l->loop ? l->PositionCount() + 1 : l->PositionCount()) * 2;
        const auto& mats = l->sharedMaterials();
        const Material* m = !mats.empty() && mats[0] ? mats[0].get() : nullptr;
        SetColorUniform(line_.Uniform("uTint"), m ? m->color() : Color::White());
        const std::shared_ptr<Texture>* t = m ? FindTexture(*m, "_MainTex") : nullptr;
        glBindTexture(GL_TEXTURE_2D, t ? TextureId(t->get(), t) : white_);
        glDrawArrays(GL_TRIANGLE_STRIP, first, count);
        CountDrawCall(false);
        first += count;
    }
    glEnable(GL_CULL_FACE);
}

void GlRenderer::DrawParticles(const CameraView& v)
{
    if (v.particles.empty()) return;
    particleInsts_.clear();
    for (const ParticleSystem* ps : v.particles) {
        const bool local = ps->main.simulationSpace == ParticleSimulationSpace::Local;
        const Matrix4& m = ps->transform().LocalToWorld();
        for (const Particle& pt : ps->Particles()) {
            const Vector3 pos = local ? Vector3(m * Vector4(pt.position, 1.f)) : pt.position;
            particleInsts_.push_back({Vector4(pos, pt.size), pt.color});
        }
    }
    StreamUpload(GL_ARRAY_BUFFER, particleBuffer_, particleCapacity_, particleInsts_.data(),
                 particleInsts_.size() * sizeof(ParticleInstance));
    glUseProgram(particle_.Id());
    SetCommonUniforms(particle_, v);
    SetFog(particle_, true);
    SetInt(particle_, "_MainTex", 0);
    // Camera right and up in world space: the first two rows of the view rotation.
    SetVec3(particle_, "uCamRight", Vector3(v.view[0][0], v.view[1][0], v.view[2][0]));
    SetVec3(particle_, "uCamUp", Vector3(v.view[0][1], v.view[1][1], v.view[2][1]));
    glDisable(GL_CULL_FACE);
    glBindVertexArray(particleVao_);
    std::size_t first = 0;
    for (const ParticleSystem* ps : v.particles) {
        const auto count = static_cast<std::size_t>(ps->ParticleCount());
        const auto& mats = ps->sharedMaterials();
        const Material* m = !mats.empty() && mats[0] ? mats[0].get() : nullptr;
        const bool additive = m && m->GetShader() && Contains(m->GetShader()->Name(), "Additive");
        if (additive)
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        else
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        SetColorUniform(particle_.Uniform("uTint"), m ? m->color() : Color::White());
        const std::shared_ptr<Texture>* t = m ? FindTexture(*m, "_MainTex") : nullptr;
        glBindTexture(GL_TEXTURE_2D, t ? TextureId(t->get(), t) : softDisc_);
        glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
        const std::size_t base = first * sizeof(ParticleInstance);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                              reinterpret_cast<void*>(base + offsetof(ParticleInstance, posSize)));
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                              reinterpret_cast<void*>(base + offsetof(ParticleInstance, color)));
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(count));
        CountDrawCall(false);
        first += count;
    }
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_CULL_FACE);
}

bool GlRenderer::ReadScreenPixels(Texture2D& into)
{
    if (!initialized_ || !screenFbo_ || allocatedWidth_ <= 0) return false;
    canvas_->Flush();
    const int w = allocatedWidth_, h = allocatedHeight_;
    readback_.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, screenFbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, readback_.data());
    glBindFramebuffer(GL_FRAMEBUFFER, screenFbo_);
    const int tw = into.Width(), th = into.Height();
    std::vector<Color32> px(static_cast<std::size_t>(tw) * static_cast<std::size_t>(th));
    for (int y = 0; y < th; ++y) {
        const int sy = std::min(h - 1, static_cast<int>((static_cast<int64_t>(y) * h + h / 2) / th));
        for (int x = 0; x < tw; ++x) {
            const int sx = std::min(w - 1, static_cast<int>((static_cast<int64_t>(x) * w + w / 2) / tw));
            const uint8_t* s =
                &readback_[(static_cast<std::size_t>(sy) * static_cast<std::size_t>(w) + static_cast<std::size_t>(sx)) *
                           4];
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
    auto it = targets_.find(&rt);
    if (it == targets_.end()) return false;
    if (!rt.IsCreated()) rt.Create();
    auto& px = rt.MutablePixels();
    px.resize(static_cast<std::size_t>(rt.Width()) * static_cast<std::size_t>(rt.Height()));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, it->second->fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, rt.Width(), rt.Height(), GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glBindFramebuffer(GL_FRAMEBUFFER, screenFbo_);
    return CheckGlErrors("reading a render texture");
}
} // namespace engine

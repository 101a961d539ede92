#include "engine/render/gl/gl_resource_cache.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/render/camera_view.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture_2d.h"

namespace engine
{
namespace
{
constexpr int kGarbagePeriod = 120; // frames between sweeps of GPU copies of dead objects

struct MeshVertex
{
    Vector3 pos, normal;
    Color color;
    Vector2 uv;
};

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
} // namespace

GlMeshGpu::~GlMeshGpu()
{
    glDeleteVertexArrays(1, &vao);
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ibo);
}

GlTargetGpu::~GlTargetGpu()
{
    glDeleteFramebuffers(1, &fbo);
    glDeleteTextures(1, &texture);
    glDeleteRenderbuffers(1, &depthBuffer);
}

GlResourceCache::TextureGpu::~TextureGpu() { glDeleteTextures(1, &id); }

GlResourceCache::~GlResourceCache()
{
    meshes_.clear();
    textures_.clear();
    targets_.clear();
    const GLuint fixed[] = {white_, softDisc_};
    if (white_ || softDisc_) glDeleteTextures(2, fixed);
}

void GlResourceCache::Init()
{
    if (white_) return;
    const uint8_t whitePx[4] = {255, 255, 255, 255};
    white_ = MakeTexture(1, 1, whitePx, GL_NEAREST);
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
}

void GlResourceCache::EndFrame()
{
    if (++frame_ % kGarbagePeriod == 0) CollectGarbage();
}

void GlResourceCache::CollectGarbage()
{
    std::erase_if(meshes_, [](const auto& e) { return e.second->owner.expired(); });
    std::erase_if(textures_, [](const auto& e) { return e.second->owner.expired(); });
    std::erase_if(targets_, [](const auto& e) { return e.second->owner.expired(); });
}

GlMeshGpu& GlResourceCache::MeshFor(const MeshDraw& d)
{
    auto& slot = meshes_[d.mesh];
    if (slot && !slot->owner.expired() && slot->version == d.mesh->Version()) return *slot;
    if (!slot || slot->owner.expired()) {
        slot = std::make_unique<GlMeshGpu>();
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
    return *slot;
}

GlTargetGpu* GlResourceCache::FindTarget(const RenderTexture& rt)
{
    auto it = targets_.find(&rt);
    return it != targets_.end() ? it->second.get() : nullptr;
}

GlTargetGpu& GlResourceCache::TargetFor(const RenderTexture& rt, const std::shared_ptr<RenderTexture>* owner)
{
    auto& slot = targets_[&rt];
    const bool stale = !slot || slot->owner.expired();
    if (!stale && slot->width == rt.Width() && slot->height == rt.Height() && slot->format == rt.format &&
        slot->depthBits == rt.depth)
        return *slot;
    if (stale && !owner) {
        // Not owned by anything we can watch: still draw, but the copy lives until replaced.
        if (!slot) slot = std::make_unique<GlTargetGpu>();
    } else {
        slot = std::make_unique<GlTargetGpu>();
        if (owner) slot->owner = *owner;
    }
    GlTargetGpu& t = *slot;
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
        // A depth texture is a shadow map: read through comparisons with the receiver's depth,
        // filtered linearly between the four results (one lookup gives a soft edge).
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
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
    return t;
}

GLuint GlResourceCache::TextureId(const Texture* tex, const std::shared_ptr<Texture>* owner)
{
    if (!tex) return white_;
    if (const auto* rt = dynamic_cast<const RenderTexture*>(tex)) {
        if (GlTargetGpu* t = FindTarget(*rt); t && t->texture) return t->texture;
        // Never drawn into: make it so it reads as cleared.
        std::shared_ptr<RenderTexture> typed;
        if (owner) typed = std::static_pointer_cast<RenderTexture>(*owner);
        GLint bound = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        GlTargetGpu& t = TargetFor(*rt, owner ? &typed : nullptr);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        glClearColor(0, 0, 0, 0);
        glClearDepthf(1);
        glDepthMask(GL_TRUE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDisable(GL_SCISSOR_TEST);
        glClear(rt->format == RenderTextureFormat::Depth ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
        return t.texture;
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
} // namespace engine

#pragma once
// The GPU copies of the scene's meshes, textures and render textures, made on first use and
// remade when their source changes (a version number) or is replaced. Each copy watches its
// owner through a weak pointer; copies whose owner is gone are swept every couple of seconds.
//
// Needs a current GL context for its whole life.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/gl/gl_api.h"
#include "engine/render/render_texture.h"

namespace engine
{
class Texture;
struct MeshDraw;

/// A mesh's vertex array: one vertex and one index buffer, a range of indices per sub-mesh.
struct GlMeshGpu
{
    std::weak_ptr<const void> owner;
    uint32_t version = 0;
    GLuint vao = 0, vbo = 0, ibo = 0;
    struct Range
    {
        uint32_t offset, count; ///< in indices
    };
    std::vector<Range> subMeshes;
    ~GlMeshGpu();
};

/// A render texture's framebuffer: its colour or depth texture and, for colour, a depth buffer.
struct GlTargetGpu
{
    std::weak_ptr<const void> owner;
    GLuint fbo = 0, texture = 0, depthBuffer = 0;
    int width = 0, height = 0, depthBits = 0;
    RenderTextureFormat format = RenderTextureFormat::ARGB32;
    bool rendered = false; ///< drawn into at least once
    ~GlTargetGpu();
};

class GlResourceCache
{
public:
    /// Vertex attributes 4..8 of every mesh's vertex array are per instance (model matrix columns,
    /// colour); the batches point them into their instance buffer.
    static constexpr GLuint kInstanceAttrib = 4;

    GlResourceCache() = default;
    ~GlResourceCache();
    GlResourceCache(const GlResourceCache&) = delete;
    GlResourceCache& operator=(const GlResourceCache&) = delete;

    /// The fixed textures (white, the particles' soft dot).
    void Init();

    /// The draw's mesh on the GPU, uploaded again when it changed.
    GlMeshGpu& MeshFor(const MeshDraw& d);
    /// The render texture's framebuffer, remade when its size or format changed; `owner` lets it
    /// go with the texture.
    GlTargetGpu& TargetFor(const RenderTexture& rt, const std::shared_ptr<RenderTexture>* owner);
    /// The render texture's framebuffer if it has one yet.
    GlTargetGpu* FindTarget(const RenderTexture& rt);
    /// The GL texture of a texture object (white when none); a render texture never drawn into
    /// reads as cleared.
    GLuint TextureId(const Texture* tex, const std::shared_ptr<Texture>* owner = nullptr);

    GLuint White() const { return white_; }
    /// A soft round dot: the default look of particles without a texture.
    GLuint SoftDisc() const { return softDisc_; }

    /// Once a frame: every couple of seconds, drops the copies whose owners are gone.
    void EndFrame();

private:
    struct TextureGpu
    {
        std::weak_ptr<const void> owner;
        uint32_t version = 0;
        GLuint id = 0;
        ~TextureGpu();
    };
    void CollectGarbage();

    GLuint white_ = 0, softDisc_ = 0;
    int64_t frame_ = 0;
    std::unordered_map<const void*, std::unique_ptr<GlMeshGpu>> meshes_;
    std::unordered_map<const void*, std::unique_ptr<TextureGpu>> textures_;
    std::unordered_map<const void*, std::unique_ptr<GlTargetGpu>> targets_;
};
} // namespace engine

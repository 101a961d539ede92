#pragma once
// An off-screen render target. The CPU side holds its size and format and, for colour formats,
// a pixel buffer that backends without a GPU fill (the null renderer clears it to the camera's
// background) so reading pixels back works headless too.
#include <vector>

#include "engine/render/texture.h"
#include "engine/render/texture_2d.h"

namespace engine
{
enum class RenderTextureFormat
{
    ARGB32, ///< 8 bits per channel colour
    Depth   ///< depth only (a shadow map)
};

class RenderTexture : public Texture
{
public:
    /// depth: bits of the depth buffer (0, 16 or 24).
    RenderTexture(int width, int height, int depth, RenderTextureFormat format = RenderTextureFormat::ARGB32);
    ~RenderTexture() override;

    int depth;                  ///< depth buffer bits
    RenderTextureFormat format; ///< colour or depth
    bool useMipMap = false;
    bool autoGenerateMips = false;

    void SetSize(int width, int height);
    /// Allocates the target (the CPU buffer here; the backend creates its own on first use).
    bool Create();
    void Release();
    bool IsCreated() const { return created_; }

    /// The render texture pixel reads come from (none: the screen).
    static RenderTexture* Active() { return active_; }
    static void SetActive(RenderTexture* rt) { active_ = rt; }

    // CPU-side colour buffer (empty for depth formats), for backends without a GPU.
    const std::vector<Color32>& Pixels() const { return pixels_; }
    std::vector<Color32>& MutablePixels()
    {
        ++version_;
        return pixels_;
    }

private:
    std::vector<Color32> pixels_;
    bool created_ = false;
    static inline RenderTexture* active_ = nullptr;
};
} // namespace engine

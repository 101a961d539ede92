#include "engine/render/render_texture.h"

#include <algorithm>

namespace engine
{
RenderTexture::RenderTexture(int width, int height, int depthBits, RenderTextureFormat fmt)
    : depth(depthBits), format(fmt)
{
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    wrapMode = TextureWrapMode::Clamp;
}

RenderTexture::~RenderTexture()
{
    if (active_ == this) active_ = nullptr;
}

void RenderTexture::SetSize(int width, int height)
{
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    if (created_) {
        Release();
        Create();
    }
    ++version_;
}

bool RenderTexture::Create()
{
    if (created_) return true;
    if (format != RenderTextureFormat::Depth)
        pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), Color32{0, 0, 0, 0});
    created_ = true;
    ++version_;
    return true;
}

void RenderTexture::Release()
{
    pixels_.clear();
    pixels_.shrink_to_fit();
    created_ = false;
    if (active_ == this) active_ = nullptr;
    ++version_;
}
} // namespace engine

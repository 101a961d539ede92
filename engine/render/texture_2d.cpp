#include "engine/render/texture_2d.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "engine/core/file_read.h"
#include "engine/core/log.h"
#include "engine/render/render_texture.h"

namespace engine
{
namespace
{
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }
// Largest image we accept from a file: 8192 x 8192.
constexpr int kMaxSide = 8192;
} // namespace

Color32 Color32::From(const Color& c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }
Color Color32::ToColor() const { return {r / 255.f, g / 255.f, b / 255.f, a / 255.f}; }

Texture2D::Texture2D(int width, int height) { Reinitialize(width, height); }

void Texture2D::Reinitialize(int width, int height)
{
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), Color32{255, 255, 255, 255});
    ++version_;
}

std::shared_ptr<Texture2D> Texture2D::Decode(const uint8_t* data, std::size_t size, const std::string& label)
{
    if (!data || size == 0 || size > static_cast<std::size_t>(INT32_MAX)) {
        Log::Errorf("texture '{}': empty or oversized image data", label);
        return nullptr;
    }
    int w = 0, h = 0, n = 0;
    if (!stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &n) || w <= 0 || h <= 0 || w > kMaxSide ||
        h > kMaxSide) {
        Log::Errorf("texture '{}': not a readable image ({})", label,
                    stbi_failure_reason() ? stbi_failure_reason() : "size");
        return nullptr;
    }
    unsigned char* px = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &n, 4);
    if (!px) {
        Log::Errorf("texture '{}': {}", label, stbi_failure_reason() ? stbi_failure_reason() : "decode failed");
        return nullptr;
    }
    auto tex = std::make_shared<Texture2D>(w, h);
    tex->name = label;
    // Files store the top row first; ours starts at the bottom.
    for (int y = 0; y < h; ++y) {
        const unsigned char* row = px + static_cast<std::size_t>(h - 1 - y) * static_cast<std::size_t>(w) * 4;
        for (int x = 0; x < w; ++x)
            tex->pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] = {
                row[x * 4], row[x * 4 + 1], row[x * 4 + 2], row[x * 4 + 3]};
    }
    stbi_image_free(px);
    return tex;
}

std::shared_ptr<Texture2D> Texture2D::Load(const std::string& path)
{
    const FileRead file = ReadFileLimited(path, FileLimits::kImage);
    if (!file) {
        Log::Errorf("texture '{}': {}", path, file.error);
        return nullptr;
    }
    return Decode(reinterpret_cast<const uint8_t*>(file.bytes.data()), file.bytes.size(), path);
}

std::shared_ptr<Texture2D> Texture2D::FromRenderTexture(const RenderTexture& rt)
{
    auto tex = std::make_shared<Texture2D>(rt.Width(), rt.Height());
    tex->ReadPixels(rt);
    return tex;
}

void Texture2D::SetPixel(int x, int y, const Color& c)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)] =
        Color32::From(c);
}

Color Texture2D::GetPixel(int x, int y) const
{
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)]
        .ToColor();
}

Color Texture2D::GetPixelBilinear(float u, float v) const
{
    const float fx = std::clamp(u, 0.f, 1.f) * static_cast<float>(width_) - 0.5f;
    const float fy = std::clamp(v, 0.f, 1.f) * static_cast<float>(height_) - 0.5f;
    const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    const float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
    const Color a = Color::Lerp(GetPixel(x0, y0), GetPixel(x0 + 1, y0), tx);
    const Color b = Color::Lerp(GetPixel(x0, y0 + 1), GetPixel(x0 + 1, y0 + 1), tx);
    return Color::Lerp(a, b, ty);
}

void Texture2D::SetPixels32(const std::vector<Color32>& pixels)
{
    if (pixels.size() != pixels_.size()) {
        Log::Errorf("texture '{}': {} pixels given for a {}x{} texture", name, pixels.size(), width_, height_);
        return;
    }
    pixels_ = pixels;
}

void Texture2D::Fill(const Color& c) { std::fill(pixels_.begin(), pixels_.end(), Color32::From(c)); }

void Texture2D::ReadPixels(const RenderTexture& rt)
{
    if (rt.Width() != width_ || rt.Height() != height_) {
        Log::Errorf("texture '{}': cannot read a {}x{} render texture into {}x{}", name, rt.Width(), rt.Height(),
                    width_, height_);
        return;
    }
    if (rt.Pixels().size() == pixels_.size())
        pixels_ = rt.Pixels();
    else
        Fill(Color::Black());
}

std::vector<uint8_t> Texture2D::EncodeToPNG() const
{
    std::vector<uint8_t> out;
    const int stride = width_ * 4;
    // Start at the top row and walk down (negative stride).
    const auto* top = reinterpret_cast<const unsigned char*>(pixels_.data()) +
                      static_cast<std::size_t>(height_ - 1) * static_cast<std::size_t>(stride);
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            auto* v = static_cast<std::vector<uint8_t>*>(ctx);
            v->insert(v->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
        },
        &out, width_, height_, 4, top, -stride);
    return out;
}

bool Texture2D::SaveToPNG(const std::string& path) const
{
    const std::vector<uint8_t> png = EncodeToPNG();
    std::ofstream outFile(path, std::ios::binary | std::ios::trunc);
    if (png.empty() || !outFile) {
        Log::Errorf("texture '{}': cannot write '{}'", name, path);
        return false;
    }
    outFile.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return static_cast<bool>(outFile);
}
} // namespace engine

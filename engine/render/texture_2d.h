#pragma once
// A texture with its RGBA8 pixels kept on the CPU: row 0 is the bottom row. Pixel writes take
// effect on the GPU after Apply().
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace engine
{
class RenderTexture;

struct Color32
{
    uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Color32&) const = default;
    static Color32 From(const Color& c);
    Color ToColor() const;
};

class Texture2D : public Texture
{
public:
    /// A texture of this size filled with opaque white; sizes below 1 become 1.
    Texture2D(int width, int height);

    /// Reads a PNG/JPEG/TGA/BMP file; logs the file and the fault and yields none on failure.
    static std::shared_ptr<Texture2D> Load(const std::string& path);
    /// Decodes an image held in memory (see Load).
    static std::shared_ptr<Texture2D> Decode(const uint8_t* data, std::size_t size, const std::string& label);
    /// Copy of a render texture's pixels (its CPU-side buffer as the backend left it).
    static std::shared_ptr<Texture2D> FromRenderTexture(const RenderTexture& rt);

    /// Pixels outside the texture are ignored by SetPixel and clamped to the edge by GetPixel.
    void SetPixel(int x, int y, const Color& c);
    Color GetPixel(int x, int y) const;
    /// Bilinear sample at texture coordinates u, v in [0, 1] (clamped).
    Color GetPixelBilinear(float u, float v) const;
    const std::vector<Color32>& GetPixels32() const { return pixels_; }
    /// Replaces every pixel; ignored (with a log line) when the count does not match.
    void SetPixels32(const std::vector<Color32>& pixels);
    void Fill(const Color& c);
    /// Changes the size; the pixels become opaque white.
    void Reinitialize(int width, int height);
    /// Marks the pixels for upload.
    void Apply() { ++version_; }
    /// Copies the pixels of a render texture of the same size (no-op with a log line otherwise).
    void ReadPixels(const RenderTexture& rt);

    /// PNG bytes of the pixels (top row first in the file, as image viewers expect).
    std::vector<uint8_t> EncodeToPNG() const;
    /// Writes EncodeToPNG() to a file; false (with a log line) when it cannot.
    bool SaveToPNG(const std::string& path) const;

private:
    std::vector<Color32> pixels_;
};
} // namespace engine

#pragma once
// Base of the CPU-side texture objects that a GPU backend maps to its own textures. Version()
// changes whenever the backend must upload again.
#include <cstdint>
#include <string>

namespace engine
{
enum class FilterMode
{
    Point,
    Bilinear,
    Trilinear
};

enum class TextureWrapMode
{
    Repeat,
    Clamp
};

class Texture
{
public:
    virtual ~Texture() = default;

    std::string name;
    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Repeat;

    int Width() const { return width_; }
    int Height() const { return height_; }
    uint32_t Version() const { return version_; }

protected:
    int width_ = 0, height_ = 0;
    uint32_t version_ = 1;
};
} // namespace engine

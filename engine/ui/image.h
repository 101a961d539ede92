#pragma once
// A coloured rectangle, optionally showing a sprite (a resource name the renderer resolves)
// tinted by color, with rounded corners, or filled horizontally to a fraction (progress bars);
// or a smooth vertical gradient from color at the bottom to topColor at the top (a shade).
#include <memory>
#include <string>

#include "engine/ui/graphic.h"

namespace engine
{
class Texture;

enum class ImageType : uint8_t
{
    Simple, ///< the whole rect
    Filled  ///< the fillAmount fraction of the rect, from fillOrigin
};

enum class FillOrigin : uint8_t
{
    Left,
    Right
};

class Image : public Graphic
{
public:
    std::string sprite; ///< resource name of the sprite; empty draws a plain colour
    /// Set at run time: a texture drawn instead of the sprite (a camera's render texture).
    std::shared_ptr<Texture> texture;
    ImageType type = ImageType::Simple;
    float fillAmount = 1; ///< 0..1, used when type is Filled
    FillOrigin fillOrigin = FillOrigin::Left;
    float cornerRadius = 0; ///< canvas units; 0 draws square corners
    bool preserveAspect = false;
    bool gradient = false;           ///< color at the bottom edge blends to topColor at the top
    Color topColor = Color::White(); ///< used when gradient is set

    /// The part of rect that is drawn: all of it, or the filled fraction.
    Rect VisibleRect(const Rect& rect) const;
};
} // namespace engine

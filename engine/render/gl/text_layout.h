#pragma once
// Lays a UTF-8 text out in a rectangle: lines broken at '\n' and, when wrapping, between
// words that would pass the right edge; each line aligned left, centred or right, the block
// aligned to the top, middle or bottom. Pixels, origin bottom-left, y up. Scratch storage is
// kept between calls, so laying out the same texts every frame does not allocate.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine
{
class Font;

enum class TextAlignX : uint8_t
{
    Left,
    Center,
    Right
};
enum class TextAlignY : uint8_t
{
    Top,
    Middle,
    Bottom
};

struct TextBox
{
    float x = 0, y = 0, width = 0, height = 0; ///< pixels, lower-left corner
};

struct TextStyle
{
    float size = 40;       ///< pixels per em
    float lineSpacing = 1; ///< multiple of the font's line height
    TextAlignX alignX = TextAlignX::Center;
    TextAlignY alignY = TextAlignY::Middle;
    bool wrap = true; ///< break lines between words at the box's width
};

/// One glyph to draw: its pen position on the baseline.
struct PlacedGlyph
{
    uint32_t codepoint;
    Vector2 pen;
};

class TextLayout
{
public:
    /// Places the glyphs of text in box; returns the number of lines.
    int Layout(Font& font, std::string_view text, const TextBox& box, const TextStyle& style);
    /// The largest whole size in [minSize, maxSize] whose layout fits the box (minSize when none does).
    float FitSize(Font& font, std::string_view text, const TextBox& box, TextStyle style, int minSize, int maxSize);

    const std::vector<PlacedGlyph>& Glyphs() const { return glyphs_; }
    /// Width and height of the laid-out block, pixels.
    Vector2 BlockSize() const { return block_; }

private:
    struct Line
    {
        std::size_t begin, end; ///< range of codepoints_
        float width;
    };
    void Decode(std::string_view text);
    void BreakLines(Font& font, float size, float maxWidth, bool wrap);

    std::vector<uint32_t> codepoints_;
    std::vector<Line> lines_;
    std::vector<PlacedGlyph> glyphs_;
    Vector2 block_{0, 0};
};

/// Next codepoint of UTF-8 text at i (advancing i); malformed bytes read as U+FFFD.
uint32_t NextCodepoint(std::string_view text, std::size_t& i);
} // namespace engine

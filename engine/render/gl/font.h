#pragma once
// A TrueType font (stb_truetype) with its glyphs kept as signed distance fields in one
// single-channel atlas, so text stays sharp at any size from one rendering per glyph.
// Glyphs are made on first use; the printable ASCII range is made on load.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine
{
struct FontGlyph
{
    int x = 0, y = 0, width = 0, height = 0; ///< cell in the atlas, pixels (0 size: nothing to draw)
    float left = 0, top = 0;                 ///< cell corner from the pen, em units (y up)
    float advance = 0;                       ///< pen advance, em units
};

class Font
{
public:
    /// Pixels per em at which glyph fields are made (they scale to any size).
    static constexpr float kFieldEm = 48;
    /// Pixels of distance field around each glyph.
    static constexpr int kFieldPadding = 6;
    static constexpr int kAtlasSize = 1024;

    Font();
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    /// Reads a .ttf file; false (with a log line naming it) when it is missing or not a font.
    bool Load(const std::string& path);
    bool Loaded() const { return loaded_; }
    const std::string& Path() const { return path_; }

    // Metrics in em units (multiply by the font size in pixels).
    float Ascent() const { return ascent_; }
    float Descent() const { return descent_; } ///< negative
    float LineGap() const { return lineGap_; }
    float LineHeight() const { return ascent_ - descent_ + lineGap_; }
    float Advance(uint32_t codepoint);
    float Kerning(uint32_t a, uint32_t b) const;

    /// The glyph, made into the atlas on first use; a glyph the atlas has no room for draws empty.
    const FontGlyph& Glyph(uint32_t codepoint);

    const std::vector<uint8_t>& Atlas() const { return atlas_; }
    /// Bumped whenever glyphs were added to the atlas (the GPU copy is refreshed then).
    uint32_t AtlasVersion() const { return atlasVersion_; }

private:
    struct Impl;
    Impl* impl_;
    std::string path_;
    bool loaded_ = false;
    float ascent_ = 0.8f, descent_ = -0.2f, lineGap_ = 0;
    std::vector<uint8_t> atlas_;
    std::unordered_map<uint32_t, FontGlyph> glyphs_;
    int shelfX_ = 1, shelfY_ = 1, shelfHeight_ = 0;
    bool atlasFullLogged_ = false;
    uint32_t atlasVersion_ = 1;
};
} // namespace engine

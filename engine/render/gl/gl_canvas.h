#pragma once
// The UI's drawing surface over the frame's 3D views: coloured or textured quads with rounded
// corners, and text in TrueType fonts, in screen pixels (origin bottom-left). Quads collect
// into one vertex stream and go out in as few draws as texture and clip changes allow.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/gl/gl_api.h"
#include "engine/render/gl/gl_program.h"
#include "engine/render/gl/text_layout.h"

namespace engine
{
class Font;
class GlRenderer;
class Texture;

/// Pixels, lower-left corner and size.
struct CanvasRect
{
    float x = 0, y = 0, width = 0, height = 0;
};

struct CanvasQuad
{
    CanvasRect rect;
    Color color = Color::White();
    std::optional<Color> topColor;    ///< a vertical gradient: color at the bottom edge, this at the top
    float cornerRadius = 0;           ///< pixels
    float rotation = 0;               ///< degrees about the rect's centre, counter-clockwise
    std::shared_ptr<Texture> texture; ///< none: plain colour
    Vector4 uv{0, 0, 1, 1};           ///< u0, v0, u1, v1 of the texture
};

/// Where a draw may land and how it meets the 3D scene.
struct CanvasClip
{
    bool clipped = false;
    CanvasRect rect; ///< pixels; only inside it is drawn when clipped
    /// Clip-space depth tested against the 3D scene (a canvas placed in front of a camera);
    /// below -1 draws over everything.
    float depth = -2;
};

class GlCanvas
{
public:
    explicit GlCanvas(GlRenderer& renderer);
    ~GlCanvas();
    GlCanvas(const GlCanvas&) = delete;
    GlCanvas& operator=(const GlCanvas&) = delete;

    bool Init();

    void DrawQuad(const CanvasQuad& quad, const CanvasClip& clip = {});
    /// Text laid out in box; the font's glyphs scale from its distance-field atlas.
    void DrawText(Font& font, std::string_view text, const TextBox& box, const TextStyle& style, const Color& color,
                  const CanvasClip& clip = {});
    /// Sends what is collected to the screen target.
    void Flush();

    /// DejaVu Sans Bold (the game's font), loaded on first use.
    Font& DefaultFont();
    /// A font file by path, loaded once; the default font when it cannot be read.
    Font& FontAt(const std::string& path);
    TextLayout& Layout() { return layout_; }

    static constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

private:
    struct Vertex
    {
        Vector3 pos;
        Vector2 uv;
        uint8_t color[4];
        Vector2 local;
        Vector4 shape;
    };
    struct FontGpu
    {
        std::unique_ptr<Font> font;
        GLuint texture = 0;
        uint32_t version = 0;
    };
    void Begin(GLuint texture, const CanvasClip& clip);
    void Emit(const CanvasRect& r, const Color& bottom, const Color& top, Vector4 uv, float radius, float rotation,
              float kind, float depth);
    GLuint AtlasTexture(FontGpu& f);
    FontGpu& Load(const std::string& path);

    GlRenderer& renderer_;
    GlProgram program_;
    GLuint vao_ = 0, vbo_ = 0;
    std::size_t capacity_ = 0;
    std::vector<Vertex> vertices_;
    GLuint texture_ = 0;
    CanvasClip clip_;
    std::unordered_map<std::string, FontGpu> fonts_;
    Font* defaultFont_ = nullptr; ///< found once: the lookup by path would make a string each frame
    TextLayout layout_;
};
} // namespace engine

#include "engine/render/gl/gl_canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/render/gl/font.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/gl/gl_shaders.h"
#include "engine/render/texture.h"

namespace engine
{
namespace
{
uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

bool SameClip(const CanvasClip& a, const CanvasClip& b)
{
    if (a.clipped != b.clipped || a.depth != b.depth) return false;
    return !a.clipped || (a.rect.x == b.rect.x && a.rect.y == b.rect.y && a.rect.width == b.rect.width &&
                          a.rect.height == b.rect.height);
}
} // namespace

GlCanvas::GlCanvas(GlRenderer& renderer) : renderer_(renderer) {}

GlCanvas::~GlCanvas()
{
    for (auto& [path, f] : fonts_) glDeleteTextures(1, &f.texture);
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
}

bool GlCanvas::Init()
{
    if (!program_.Build(renderer_.Dialect(), "canvas", gl_shaders::kCanvas)) return false;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, local)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, shape)));
    glBindVertexArray(0);
    vertices_.reserve(6 * 512);
    return true;
}

GlCanvas::FontGpu& GlCanvas::Load(const std::string& path)
{
    auto it = fonts_.find(path);
    if (it != fonts_.end()) return it->second;
    FontGpu& f = fonts_[path];
    f.font = std::make_unique<Font>();
    f.font->Load(path);
    return f;
}

Font& GlCanvas::DefaultFont()
{
    if (!defaultFont_) defaultFont_ = Load(kDefaultFontPath).font.get();
    return *defaultFont_;
}

Font& GlCanvas::FontAt(const std::string& path)
{
    FontGpu& f = Load(path);
    return f.font->Loaded() ? *f.font : DefaultFont();
}

GLuint GlCanvas::AtlasTexture(FontGpu& f)
{
    if (!f.texture) {
        glGenTextures(1, &f.texture);
        glBindTexture(GL_TEXTURE_2D, f.texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    if (f.version != f.font->AtlasVersion()) {
        glBindTexture(GL_TEXTURE_2D, f.texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, Font::kAtlasSize, Font::kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE,
                     f.font->Atlas().data());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        f.version = f.font->AtlasVersion();
    }
    return f.texture;
}

void GlCanvas::Begin(GLuint texture, const CanvasClip& clip)
{
    if (!vertices_.empty() && (texture != texture_ || !SameClip(clip, clip_))) Flush();
    texture_ = texture;
    clip_ = clip;
}

void GlCanvas::Emit(const CanvasRect& r, const Color& bottom, const Color& top, Vector4 uv, float radius,
                    float rotation, float kind, float depth)
{
    const Vector2 half(r.width * 0.5f, r.height * 0.5f);
    const Vector2 centre(r.x + half.x, r.y + half.y);
    const float rad = rotation * math::Deg2Rad, cs = std::cos(rad), sn = std::sin(rad);
    const float z = depth < -1.f ? -1.f : depth;
    const Vector4 shape(half.x, half.y, std::min(radius, std::min(half.x, half.y)), kind);
    const uint8_t low[4] = {Byte(bottom.r), Byte(bottom.g), Byte(bottom.b), Byte(bottom.a)};
    const uint8_t high[4] = {Byte(top.r), Byte(top.g), Byte(top.b), Byte(top.a)};
    auto corner = [&](float sx, float sy, float u, float v) {
        const Vector2 local(sx * half.x, sy * half.y);
        const Vector2 p = centre + Vector2(local.x * cs - local.y * sn, local.x * sn + local.y * cs);
        Vertex vx;
        vx.pos = Vector3(p, z);
        vx.uv = Vector2(u, v);
        std::copy_n(sy < 0 ? low : high, 4, vx.color);
        vx.local = local;
        vx.shape = shape;
        vertices_.push_back(vx);
    };
    corner(-1, -1, uv.x, uv.y);
    corner(1, -1, uv.z, uv.y);
    corner(1, 1, uv.z, uv.w);
    corner(-1, -1, uv.x, uv.y);
    corner(1, 1, uv.z, uv.w);
    corner(-1, 1, uv.x, uv.w);
}

void GlCanvas::DrawQuad(const CanvasQuad& q, const CanvasClip& clip)
{
    const Color top = q.topColor ? *q.topColor : q.color;
    if ((q.color.a <= 0 && top.a <= 0) || q.rect.width <= 0 || q.rect.height <= 0) return;
    const GLuint tex = q.texture ? renderer_.TextureId(q.texture.get(), &q.texture) : renderer_.WhiteTexture();
    Begin(tex, clip);
    Emit(q.rect, q.color, top, q.uv, q.cornerRadius, q.rotation, 0.f, clip.depth);
}

void GlCanvas::DrawText(Font& font, std::string_view text, const TextBox& box, const TextStyle& style,
                        const Color& color, const CanvasClip& clip)
{
    if (color.a <= 0 || text.empty() || !font.Loaded()) return;
    layout_.Layout(font, text, box, style);
    FontGpu* gpu = nullptr;
    for (auto& [path, f] : fonts_)
        if (f.font.get() == &font) gpu = &f;
    if (!gpu) return;
    // Make every glyph first: the atlas texture must hold them all before the first quad.
    for (const PlacedGlyph& g : layout_.Glyphs()) font.Glyph(g.codepoint);
    Begin(AtlasTexture(*gpu), clip);
    const float scale = style.size / Font::kFieldEm; // atlas pixels to screen pixels
    const float inv = 1.f / static_cast<float>(Font::kAtlasSize);
    for (const PlacedGlyph& g : layout_.Glyphs()) {
        const FontGlyph& fg = font.Glyph(g.codepoint);
        if (fg.width == 0) continue;
        CanvasRect r;
        r.x = g.pen.x + fg.left * style.size;
        r.width = static_cast<float>(fg.width) * scale;
        r.height = static_cast<float>(fg.height) * scale;
        r.y = g.pen.y + fg.top * style.size - r.height;
        // Atlas rows run top-down: the quad's top edge reads the glyph's first row.
        const Vector4 uv(static_cast<float>(fg.x) * inv, static_cast<float>(fg.y + fg.height) * inv,
                         static_cast<float>(fg.x + fg.width) * inv, static_cast<float>(fg.y) * inv);
        Emit(r, color, color, uv, 0.f, 0.f, 1.f, clip.depth);
    }
}

void GlCanvas::Flush()
{
    if (vertices_.empty()) return;
    const int w = renderer_.ScreenWidth(), h = renderer_.ScreenHeight();
    renderer_.EnsureFrameBegun();
    renderer_.BindScreenTarget();
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const std::size_t bytes = vertices_.size() * sizeof(Vertex);
    if (bytes > capacity_) {
        capacity_ = std::max<std::size_t>(bytes * 2, 64 * 1024);
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());
    glViewport(0, 0, w, h);
    glUseProgram(program_.Id());
    const GLint screen = program_.Uniform("uScreen");
    if (screen >= 0) glUniform2f(screen, static_cast<float>(w), static_cast<float>(h));
    const GLint texLoc = program_.Uniform("uTex");
    if (texLoc >= 0) glUniform1i(texLoc, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    if (clip_.depth < -1.f)
        glDisable(GL_DEPTH_TEST);
    else {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    }
    if (clip_.clipped) {
        glEnable(GL_SCISSOR_TEST);
        const int x0 = static_cast<int>(std::floor(clip_.rect.x)), y0 = static_cast<int>(std::floor(clip_.rect.y));
        const int x1 = static_cast<int>(std::ceil(clip_.rect.x + clip_.rect.width));
        const int y1 = static_cast<int>(std::ceil(clip_.rect.y + clip_.rect.height));
        glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
    }
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    renderer_.CountDrawCall(true);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    vertices_.clear();
}
} // namespace engine

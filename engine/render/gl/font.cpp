#include "engine/render/gl/font.h"

#include <stb/stb_truetype.h>

#include <algorithm>

#include "engine/core/file_read.h"
#include "engine/core/log.h"

namespace engine
{
struct Font::Impl
{
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    float emScale = 0; ///< stb scale for 1 pixel per em
};

Font::Font() : impl_(new Impl) {}
Font::~Font() { delete impl_; }

bool Font::Load(const std::string& path)
{
    path_ = path;
    loaded_ = false;
    const FileRead file = ReadFileLimited(path, FileLimits::kImage);
    if (!file) {
        Log::Errorf("[Render] font {}; text will not be drawn", file.error);
        return false;
    }
    impl_->data.assign(file.bytes.begin(), file.bytes.end());
    const int offset = impl_->data.empty() ? -1 : stbtt_GetFontOffsetForIndex(impl_->data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&impl_->info, impl_->data.data(), offset)) {
        Log::Errorf("[Render] font {}: not a TrueType font; text will not be drawn", path);
        impl_->data.clear();
        return false;
    }
    impl_->emScale = stbtt_ScaleForMappingEmToPixels(&impl_->info, 1.f);
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&impl_->info, &asc, &desc, &gap);
    ascent_ = static_cast<float>(asc) * impl_->emScale;
    descent_ = static_cast<float>(desc) * impl_->emScale;
    lineGap_ = static_cast<float>(gap) * impl_->emScale;
    atlas_.assign(static_cast<std::size_t>(kAtlasSize) * kAtlasSize, 0);
    glyphs_.clear();
    glyphs_.reserve(256);
    shelfX_ = shelfY_ = 1;
    shelfHeight_ = 0;
    loaded_ = true;
    for (uint32_t c = 32; c < 127; ++c) Glyph(c);
    return true;
}

float Font::Advance(uint32_t codepoint) { return Glyph(codepoint).advance; }

float Font::Kerning(uint32_t a, uint32_t b) const
{
    if (!loaded_) return 0;
    return static_cast<float>(stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(a), static_cast<int>(b))) *
           impl_->emScale;
}

const FontGlyph& Font::Glyph(uint32_t codepoint)
{
    if (auto it = glyphs_.find(codepoint); it != glyphs_.end()) return it->second;
    FontGlyph g;
    if (!loaded_) return glyphs_.emplace(codepoint, g).first->second;
    const int cp = static_cast<int>(codepoint);
    int adv = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&impl_->info, cp, &adv, &lsb);
    g.advance = static_cast<float>(adv) * impl_->emScale;

    const float scale = impl_->emScale * kFieldEm;
    const float edge = 128.f, perPixel = edge / static_cast<float>(kFieldPadding);
    int w = 0, h = 0, xoff = 0, yoff = 0;
    unsigned char* field = stbtt_GetCodepointSDF(&impl_->info, scale, cp, kFieldPadding,
                                                 static_cast<unsigned char>(edge), perPixel, &w, &h, &xoff, &yoff);
    if (field && w > 0 && h > 0) {
        if (shelfX_ + w + 1 > kAtlasSize) {
            shelfX_ = 1;
            shelfY_ += shelfHeight_ + 1;
            shelfHeight_ = 0;
        }
        if (shelfY_ + h + 1 > kAtlasSize) {
            if (!atlasFullLogged_)
                Log::Warningf("[Render] font {}: glyph atlas is full; further characters are not drawn", path_);
            atlasFullLogged_ = true;
        } else {
            for (int row = 0; row < h; ++row)
                std::copy_n(field + static_cast<std::size_t>(row) * static_cast<std::size_t>(w), w,
                            atlas_.begin() + static_cast<std::ptrdiff_t>((shelfY_ + row) * kAtlasSize + shelfX_));
            g.x = shelfX_;
            g.y = shelfY_;
            g.width = w;
            g.height = h;
            g.left = static_cast<float>(xoff) / kFieldEm;
            g.top = -static_cast<float>(yoff) / kFieldEm;
            shelfX_ += w + 1;
            shelfHeight_ = std::max(shelfHeight_, h);
            ++atlasVersion_;
        }
    }
    if (field) stbtt_FreeSDF(field, nullptr);
    return glyphs_.emplace(codepoint, g).first->second;
}
} // namespace engine

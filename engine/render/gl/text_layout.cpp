#include "engine/render/gl/text_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/render/gl/font.h"

namespace engine
{
uint32_t NextCodepoint(std::string_view s, std::size_t& i)
{
    const auto byte = [&](std::size_t k) { return static_cast<uint8_t>(s[k]); };
    const uint8_t b0 = byte(i++);
    if (b0 < 0x80) return b0;
    int extra = 0;
    uint32_t cp = 0;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07;
    } else {
        return 0xFFFD;
    }
    for (int k = 0; k < extra; ++k) {
        if (i >= s.size() || (byte(i) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (byte(i++) & 0x3F);
    }
    return cp > 0x10FFFF ? 0xFFFD : cp;
}

void TextLayout::Decode(std::string_view text)
{
    codepoints_.clear();
    for (std::size_t i = 0; i < text.size();) {
        const uint32_t cp = NextCodepoint(text, i);
        if (cp != '\r') codepoints_.push_back(cp);
    }
}

void TextLayout::BreakLines(Font& font, float size, float maxWidth, bool wrap)
{
    lines_.clear();
    const std::size_t n = codepoints_.size();
    std::size_t begin = 0;
    while (begin <= n) {
        float width = 0;
        std::size_t i = begin, lastSpace = n + 1;
        float widthAtSpace = 0;
        uint32_t prev = 0;
        bool broke = false;
        for (; i < n && codepoints_[i] != '\n'; ++i) {
            const uint32_t cp = codepoints_[i];
            const float adv = (font.Advance(cp) + (prev ? font.Kerning(prev, cp) : 0.f)) * size;
            if (cp == ' ') {
                lastSpace = i;
                widthAtSpace = width;
            } else if (wrap && width + adv > maxWidth && i > begin) {
                if (lastSpace <= n) {
                    lines_.push_back({begin, lastSpace, widthAtSpace});
                    begin = lastSpace + 1;
                } else {
                    lines_.push_back({begin, i, width}); // one long word: break inside it
                    begin = i;
                }
                broke = true;
                break;
            }
            width += adv;
            prev = cp;
        }
        if (broke) continue;
        lines_.push_back({begin, i, width});
        begin = i + 1; // past the '\n' (or past the end)
    }
}

int TextLayout::Layout(Font& font, std::string_view text, const TextBox& box, const TextStyle& style)
{
    glyphs_.clear();
    Decode(text);
    BreakLines(font, style.size, box.width, style.wrap);
    const float lineHeight = font.LineHeight() * style.size * style.lineSpacing;
    float widest = 0;
    for (const Line& l : lines_) widest = std::max(widest, l.width);
    const float textHeight = (font.Ascent() - font.Descent()) * style.size;
    const float blockHeight = lineHeight * static_cast<float>(lines_.size() - 1) + textHeight;
    block_ = {widest, blockHeight};

    float top = box.y + box.height; // top of the block
    if (style.alignY == TextAlignY::Middle)
        top = box.y + (box.height + blockHeight) * 0.5f;
    else if (style.alignY == TextAlignY::Bottom)
        top = box.y + blockHeight;
    float baseline = top - font.Ascent() * style.size;
    for (const Line& l : lines_) {
        float x = box.x;
        if (style.alignX == TextAlignX::Center)
            x = box.x + (box.width - l.width) * 0.5f;
        else if (style.alignX == TextAlignX::Right)
            x = box.x + box.width - l.width;
        uint32_t prev = 0;
        for (std::size_t i = l.begin; i < l.end; ++i) {
            const uint32_t cp = codepoints_[i];
            if (prev) x += font.Kerning(prev, cp) * style.size;
            if (cp != ' ') glyphs_.push_back({cp, {x, baseline}});
            x += font.Advance(cp) * style.size;
            prev = cp;
        }
        baseline -= lineHeight;
    }
    return static_cast<int>(lines_.size());
}

float TextLayout::FitSize(Font& font, std::string_view text, const TextBox& box, TextStyle style, int minSize,
                          int maxSize)
{
    int lo = std::max(1, std::min(minSize, maxSize)), hi = std::max(lo, maxSize), best = lo;
    Decode(text);
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        BreakLines(font, static_cast<float>(mid), box.width, style.wrap);
        float widest = 0;
        for (const Line& l : lines_) widest = std::max(widest, l.width);
        const float lineHeight = font.LineHeight() * static_cast<float>(mid) * style.lineSpacing;
        const float height = lineHeight * static_cast<float>(lines_.size() - 1) +
                             (font.Ascent() - font.Descent()) * static_cast<float>(mid);
        if (widest <= box.width + 0.5f && height <= box.height + 0.5f) {
            best = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return static_cast<float>(best);
}
} // namespace engine

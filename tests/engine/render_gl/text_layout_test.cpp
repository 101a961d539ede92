#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/render/gl/font.h"
#include "engine/render/gl/gl_canvas.h"
#include "engine/render/gl/text_layout.h"

using namespace engine;

namespace
{
struct TextLayoutTest : ::testing::Test
{
    static inline Font font;
    static void SetUpTestSuite() { ASSERT_TRUE(font.Load(GlCanvas::kDefaultFontPath)); }
    TextLayout layout;

    float Width(std::string_view s)
    {
        float w = 0;
        for (char c : s) w += font.Advance(static_cast<unsigned char>(c)) * 40;
        return w;
    }
};
} // namespace

TEST(Utf8, DecodesAndReplacesMalformedBytes)
{
    struct Case
    {
        std::string text;
        std::vector<uint32_t> codepoints;
    };
    const Case cases[] = {
        {"Ab", {'A', 'b'}},
        {"\xC3\xA9", {0xE9}},
        {"\xE2\x82\xAC!", {0x20AC, '!'}},
        {"\xF0\x9F\x98\x80", {0x1F600}},
        {"\xC3", {0xFFFD}},
        {"\xFFx", {0xFFFD, 'x'}},
        {"\xE2\x28\xA1", {0xFFFD, 0x28, 0xFFFD}},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> got;
        for (std::size_t i = 0; i < c.text.size();) got.push_back(NextCodepoint(c.text, i));
        EXPECT_EQ(got, c.codepoints) << c.text;
    }
}

TEST_F(TextLayoutTest, AlignsALineInItsBox)
{
    const TextBox box{100, 200, 400, 100};
    TextStyle style;
    style.size = 40;
    const float w = Width("HI");
    struct Case
    {
        TextAlignX x;
        float penX;
    };
    for (const Case c : {Case{TextAlignX::Left, 100}, Case{TextAlignX::Center, 100 + (400 - w) / 2},
                         Case{TextAlignX::Right, 500 - w}}) {
        style.alignX = c.x;
        ASSERT_EQ(layout.Layout(font, "HI", box, style), 1);
        ASSERT_EQ(layout.Glyphs().size(), 2u);
        EXPECT_NEAR(layout.Glyphs()[0].pen.x, c.penX, 0.5f);
    }
    // Vertically: top puts the ascent at the box's top, bottom the descent at its bottom.
    style.alignY = TextAlignY::Top;
    layout.Layout(font, "HI", box, style);
    EXPECT_NEAR(layout.Glyphs()[0].pen.y, 300 - font.Ascent() * 40, 0.01f);
    style.alignY = TextAlignY::Bottom;
    layout.Layout(font, "HI", box, style);
    EXPECT_NEAR(layout.Glyphs()[0].pen.y, 200 - font.Descent() * 40, 0.01f);
}

TEST_F(TextLayoutTest, WrapsBetweenWordsAndAtLineBreaks)
{
    TextStyle style;
    style.size = 40;
    style.alignX = TextAlignX::Left;
    const float oneWord = Width("THREE") + 1;
    EXPECT_EQ(layout.Layout(font, "ONE TWO THREE", {0, 0, oneWord, 400}, style), 3);
    // Each line starts at the left edge, one line height below the last; spaces draw nothing.
    const auto& g = layout.Glyphs();
    ASSERT_EQ(g.size(), 11u);
    EXPECT_EQ(g[3].codepoint, 'T');
    EXPECT_FLOAT_EQ(g[3].pen.x, 0);
    EXPECT_NEAR(g[0].pen.y - g[3].pen.y, font.LineHeight() * 40, 0.01f);
    EXPECT_EQ(layout.Layout(font, "ONE TWO", {0, 0, 1000, 400}, style), 1);
    EXPECT_EQ(layout.Layout(font, "ONE\nTWO", {0, 0, 1000, 400}, style), 2);
    // A word longer than the box breaks inside it rather than running out.
    EXPECT_GE(layout.Layout(font, "WWWWWWWW", {0, 0, Width("WWW"), 400}, style), 3);
    EXPECT_LE(layout.BlockSize().x, Width("WWW") + 0.5f);
    style.wrap = false;
    EXPECT_EQ(layout.Layout(font, "ONE TWO THREE", {0, 0, oneWord, 400}, style), 1);
}

TEST_F(TextLayoutTest, BestFitTakesTheLargestSizeThatFits)
{
    TextStyle style;
    const TextBox wide{0, 0, 600, 100}, narrow{0, 0, 150, 100};
    const float big = layout.FitSize(font, "SCORE", wide, style, 10, 300);
    const float small = layout.FitSize(font, "SCORE", narrow, style, 10, 300);
    EXPECT_GT(big, small);
    for (const auto& [box, size] : {std::pair{wide, big}, std::pair{narrow, small}}) {
        style.size = size;
        layout.Layout(font, "SCORE", box, style);
        EXPECT_LE(layout.BlockSize().x, box.width + 0.5f);
        EXPECT_LE(layout.BlockSize().y, box.height + 0.5f);
        style.size = size + 1;
        layout.Layout(font, "SCORE", box, style);
        EXPECT_TRUE(layout.BlockSize().x > box.width + 0.5f || layout.BlockSize().y > box.height + 0.5f);
    }
    EXPECT_EQ(layout.FitSize(font, "SCORE", {0, 0, 1, 1}, style, 12, 300), 12);
}

TEST(FontFile, AMissingFileIsReportedAndDrawsNothing)
{
    LogCapture log;
    Font f;
    EXPECT_FALSE(f.Load("/nonexistent/font.ttf"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "/nonexistent/font.ttf"));
    EXPECT_EQ(f.Glyph('A').width, 0);
}

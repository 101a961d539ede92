#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "engine/core/log.h"
#include "engine/render/render_texture.h"
#include "engine/render/texture_2d.h"

using namespace engine;

TEST(Texture2D, PixelsRoundTripAndApplyBumpsTheVersion)
{
    Texture2D t(4, 2);
    EXPECT_EQ(t.GetPixel(1, 1), Color::White());
    t.SetPixel(3, 1, Color(1, 0, 0, 0.5f));
    t.SetPixel(4, 0, Color::Black()); // outside: ignored
    const Color c = t.GetPixel(3, 1);
    EXPECT_NEAR(c.a, 0.5f, 1.f / 255);
    EXPECT_EQ(t.GetPixel(99, 99), t.GetPixel(3, 1)) << "reads clamp to the edge";
    const uint32_t v = t.Version();
    t.Apply();
    EXPECT_GT(t.Version(), v);
}

TEST(Texture2D, PngRoundTripKeepsRowOrder)
{
    Texture2D t(3, 2);
    t.SetPixel(0, 0, Color(1, 0, 0)); // bottom-left
    t.SetPixel(2, 1, Color(0, 0, 1)); // top-right
    const auto png = t.EncodeToPNG();
    ASSERT_FALSE(png.empty());
    auto back = Texture2D::Decode(png.data(), png.size(), "memory");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Width(), 3);
    EXPECT_EQ(back->GetPixel(0, 0), Color(1, 0, 0));
    EXPECT_EQ(back->GetPixel(2, 1), Color(0, 0, 1));

    const auto path = std::filesystem::temp_directory_path() /
                      (std::string("lr_scene_texture_test_") + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(t.SaveToPNG(path.string()));
    auto loaded = Texture2D::Load(path.string());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetPixel(2, 1), Color(0, 0, 1));
    std::filesystem::remove(path);
}

TEST(Texture2D, MissingOrDamagedFilesYieldNoneWithALogLine)
{
    LogCapture log;
    EXPECT_EQ(Texture2D::Load("/nonexistent/clothes.png"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "/nonexistent/clothes.png"));
    const uint8_t junk[] = {0x89, 'P', 'N', 'G', 1, 2, 3};
    EXPECT_EQ(Texture2D::Decode(junk, sizeof junk, "junk.png"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "junk.png"));
}

TEST(RenderTexture, CreateResizeAndActive)
{
    auto rt = std::make_unique<RenderTexture>(1024, 512, 16, RenderTextureFormat::Depth);
    EXPECT_FALSE(rt->IsCreated());
    EXPECT_TRUE(rt->Create());
    EXPECT_TRUE(rt->Pixels().empty()) << "a depth target has no colour buffer";
    RenderTexture::SetActive(rt.get());
    EXPECT_EQ(RenderTexture::Active(), rt.get());
    rt.reset();
    EXPECT_EQ(RenderTexture::Active(), nullptr) << "a destroyed target is no longer active";

    RenderTexture colour(8, 8, 0);
    colour.Create();
    colour.SetSize(4, 2);
    EXPECT_EQ(colour.Pixels().size(), 8u);
}

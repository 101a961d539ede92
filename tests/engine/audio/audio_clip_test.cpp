#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/audio/audio_clip.h"
#include "engine/core/app_paths.h"
#include "engine/core/log.h"
#include "wav_builder.h"

using namespace engine;

namespace
{
struct ClipFiles : ::testing::Test
{
    std::filesystem::path root =
        std::filesystem::temp_directory_path() / (std::string("lr_scene_audio_assets_") + std::to_string(::getpid()));
    std::string savedRoot = AppPaths::AssetsRoot();

    void SetUp() override
    {
        std::filesystem::create_directories(root / "Audio");
        AppPaths::SetAssetsRoot(root.string());
    }
    void TearDown() override
    {
        AppPaths::SetAssetsRoot(savedRoot);
        std::filesystem::remove_all(root);
    }
    void Write(const std::string& rel, const std::vector<uint8_t>& bytes)
    {
        std::ofstream(root / rel, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
};
} // namespace

TEST_F(ClipFiles, LoadsAClipByResourcePath)
{
    Write("Audio/success.wav", wavtest::Mono16(8000, 4000));
    auto clip = AudioClip::Load("Audio/success");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Name(), "success");
    EXPECT_EQ(clip->Channels(), 1);
    EXPECT_EQ(clip->Frequency(), 8000);
    EXPECT_EQ(clip->Samples(), 4000);
    EXPECT_FLOAT_EQ(clip->Length(), 0.5f);
    EXPECT_EQ(AudioClip::Load("Audio/success.wav")->Samples(), 4000);
}

TEST_F(ClipFiles, MissingClipYieldsNoneWithALineUnlessQuiet)
{
    LogCapture log;
    EXPECT_EQ(AudioClip::Load("Audio/fanfare"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Audio/fanfare"));
    log.Clear();
    EXPECT_EQ(AudioClip::Load("Audio/fanfare", true), nullptr);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ClipFiles, DamagedClipIsReportedEvenWhenQuiet)
{
    Write("Audio/broken.wav", {'R', 'I', 'F', 'F', 1, 2, 3});
    LogCapture log;
    EXPECT_EQ(AudioClip::Load("Audio/broken", true), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "broken.wav"));
}

TEST_F(ClipFiles, PathsOutsideTheAssetsAreRefused)
{
    LogCapture log;
    EXPECT_EQ(AudioClip::Load("../etc/passwd"), nullptr);
    EXPECT_EQ(AudioClip::Load("/etc/passwd"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

TEST(AudioClip, SetDataKeepsWholeFrames)
{
    AudioClip c("tone", 10, 2, 44100);
    EXPECT_EQ(c.Samples(), 10);
    c.SetData({1, 2, 3, 4, 5});
    EXPECT_EQ(c.Samples(), 2);
    EXPECT_EQ(c.Data().size(), 4u);
}

TEST_F(ClipFiles, ADamagedClipIsNamedOnceWhenTheContentIsChecked)
{
    Write("Audio/good.wav", wavtest::Mono16(8000, 400));
    Write("Audio/cracked.wav", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'});
    Write("Audio/notes.txt", {'x'});
    {
        LogCapture log;
        const std::vector<std::string> quiet = AudioClip::CheckFolder("Audio", false);
        ASSERT_EQ(quiet.size(), 1u);
        EXPECT_EQ(quiet[0].rfind("Audio/cracked.wav: ", 0), 0u) << quiet[0];
        EXPECT_TRUE(log.Lines().empty()) << "a tool prints the problems itself";
    }
    LogCapture log;
    EXPECT_EQ(AudioClip::CheckFolder("Audio").size(), 1u);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "cracked.wav"));
    // Played later, again and again: nothing more is said.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(AudioClip::Load("Audio/cracked"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(AudioClip::HasFile("Audio/cracked")) << "there, only damaged";
    EXPECT_FALSE(AudioClip::HasFile("Audio/none"));
    // Mended, it loads.
    Write("Audio/cracked.wav", wavtest::Mono16(8000, 800));
    ASSERT_NE(AudioClip::Load("Audio/cracked"), nullptr);
    EXPECT_EQ(AudioClip::Load("Audio/cracked")->Samples(), 800);
}

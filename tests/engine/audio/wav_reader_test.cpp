#include <gtest/gtest.h>

#include "engine/audio/wav_reader.h"
#include "wav_builder.h"

using namespace engine;
using namespace wavtest;

TEST(WavReader, SampleFormatsBecomeSixteenBit)
{
    struct Case
    {
        const char* name;
        uint16_t format, subFormat, bits;
        std::vector<uint8_t> oneSample; // the value one half of full scale, negative
        int16_t expected;
    };
    float half = -0.5f;
    std::vector<uint8_t> f32(4);
    std::memcpy(f32.data(), &half, 4);
    const Case cases[] = {
        {"pcm8", 1, 1, 8, {64}, -16384},
        {"pcm16", 1, 1, 16, {0x00, 0xC0}, -16384},
        {"pcm24", 1, 1, 24, {0x00, 0x00, 0xC0}, -16384},
        {"pcm32", 1, 1, 32, {0x00, 0x00, 0x00, 0xC0}, -16384},
        {"float32", 3, 3, 32, f32, -16384},
        {"extensible pcm16", 0xFFFE, 1, 16, {0x00, 0xC0}, -16384},
        {"extensible float", 0xFFFE, 3, 32, f32, -16384},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Format s;
        s.format = c.format;
        s.subFormat = c.subFormat;
        s.bits = c.bits;
        s.channels = 2;
        s.rate = 22050;
        for (int frame = 0; frame < 3; ++frame)
            for (int ch = 0; ch < 2; ++ch) s.pcm.insert(s.pcm.end(), c.oneSample.begin(), c.oneSample.end());
        const auto bytes = Build(s);
        std::string error;
        auto wav = ReadWav(bytes.data(), bytes.size(), error);
        ASSERT_TRUE(wav) << error;
        EXPECT_EQ(wav->channels, 2);
        EXPECT_EQ(wav->sampleRate, 22050);
        ASSERT_EQ(wav->samples.size(), 6u);
        EXPECT_NEAR(wav->samples[5], c.expected, 1);
        EXPECT_FALSE(wav->truncated);
    }
}

TEST(WavReader, SkipsOtherChunksIncludingOddSizedOnes)
{
    Format s;
    s.oddChunkFirst = true;
    Put16(s.pcm, 7);
    Put16(s.pcm, 9);
    const auto bytes = Build(s);
    std::string error;
    auto wav = ReadWav(bytes.data(), bytes.size(), error);
    ASSERT_TRUE(wav) << error;
    EXPECT_EQ(wav->samples, (std::vector<int16_t>{7, 9}));
}

TEST(WavReader, CutShortDataIsKeptAndFlagged)
{
    Format s;
    for (int i = 0; i < 10; ++i) Put16(s.pcm, 100);
    s.claimedDataSize = 1000;
    const auto bytes = Build(s);
    std::string error;
    auto wav = ReadWav(bytes.data(), bytes.size(), error);
    ASSERT_TRUE(wav);
    EXPECT_TRUE(wav->truncated);
    EXPECT_EQ(wav->samples.size(), 10u);
}

TEST(WavReader, RefusesWhatItCannotPlay)
{
    struct Case
    {
        const char* name;
        Format format;
        const char* errorPart;
    };
    Format adpcm;
    adpcm.format = 2;
    Format surround;
    surround.channels = 6;
    Format odd;
    odd.bits = 12;
    Format slow;
    slow.rate = 10;
    std::vector<Case> cases = {{"adpcm", adpcm, "encoding"},
                               {"5.1", surround, "channel"},
                               {"12 bit", odd, "sample size"},
                               {"10 Hz", slow, "sample rate"}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.format.pcm.assign(16, 0);
        const auto bytes = Build(c.format);
        std::string error;
        EXPECT_FALSE(ReadWav(bytes.data(), bytes.size(), error));
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
    }
    std::string error;
    const uint8_t notWav[] = "RIFF\0\0\0\0AVI LIST";
    EXPECT_FALSE(ReadWav(notWav, sizeof notWav, error));
    EXPECT_FALSE(ReadWav(nullptr, 0, error));
}

TEST(WavReader, EveryTruncationAndCorruptionFailsCleanly)
{
    const auto good = Mono16(8000, 64);
    // Each damaged file is either refused with a reason, or read as a usable sound whose
    // samples all come from the bytes given (none read past the end).
    auto expectRefusedOrSound = [](const std::vector<uint8_t>& bytes, std::size_t n) {
        std::string error;
        auto r = ReadWav(bytes.data(), n, error);
        if (!r) {
            EXPECT_FALSE(error.empty());
            return;
        }
        EXPECT_LE(r->samples.size() * 2, n);
        EXPECT_GT(r->channels, 0);
        EXPECT_GT(r->sampleRate, 0);
        if (r->channels > 0) {
            EXPECT_EQ(r->samples.size() % static_cast<std::size_t>(r->channels), 0u);
        }
    };
    for (std::size_t n = 0; n < good.size(); ++n) {
        SCOPED_TRACE("first " + std::to_string(n) + " bytes");
        expectRefusedOrSound(good, n);
    }
    // Flip every byte of the header in turn.
    for (std::size_t i = 0; i < 44; ++i) {
        SCOPED_TRACE("byte " + std::to_string(i) + " flipped");
        auto bad = good;
        bad[i] ^= 0xFF;
        expectRefusedOrSound(bad, bad.size());
    }
}

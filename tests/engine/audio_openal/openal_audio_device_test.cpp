// The OpenAL device on OpenAL Soft's silent "null" output: it mixes in real time like a sound
// card, so these tests poll the voices against the wall clock with generous limits.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/openal/audio_output.h"
#include "engine/audio/openal/openal_audio_device.h"
#include "engine/core/app_paths.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

using namespace engine;
using namespace std::chrono_literals;

namespace
{
// Before anything asks OpenAL for an output: a silent one, never the machine's speakers.
const bool kSilentOutput = setenv("ALSOFT_DRIVERS", "null", 1) == 0;

std::shared_ptr<AudioClip> Tone(float seconds, int rate = 22050)
{
    const int frames = static_cast<int>(seconds * static_cast<float>(rate));
    auto clip = std::make_shared<AudioClip>("tone", 0, 1, rate);
    std::vector<int16_t> samples(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i)
        samples[static_cast<std::size_t>(i)] = static_cast<int16_t>((i % 50) * 400 - 10000);
    clip->SetData(std::move(samples));
    return clip;
}

/// Polls (updating the device) until done() or the limit passes; true when done() came true.
bool WaitFor(AudioDevice& d, const std::function<bool()>& done, std::chrono::milliseconds limit = 3000ms)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        d.Update(0.005f);
        if (done()) return true;
        std::this_thread::sleep_for(5ms);
    }
    return false;
}

struct OpenAlFixture : ::testing::Test
{
    std::shared_ptr<OpenAlAudioDevice> device;
    void SetUp() override
    {
        ASSERT_TRUE(kSilentOutput);
        std::string error;
        device = OpenAlAudioDevice::Open(nullptr, error, 8);
        ASSERT_NE(device, nullptr) << error;
    }
};
} // namespace

TEST_F(OpenAlFixture, OpensTheSilentOutputAndPlaysAGeneratedClipToItsEnd)
{
    EXPECT_FALSE(device->DeviceName().empty());
    AppPaths::SetAssetsRoot(LR_SOURCE_ASSETS);
    auto clip = AudioClip::Load("Audio/click");
    ASSERT_NE(clip, nullptr) << "the generated clips are in assets/Audio";
    const VoiceHandle v = device->Play(clip, {});
    ASSERT_TRUE(v);
    EXPECT_TRUE(device->IsPlaying(v));
    EXPECT_EQ(device->ActiveVoices(), 1);
    ASSERT_TRUE(WaitFor(*device, [&] { return !device->IsAlive(v); })) << "a short clip ends by itself";
    EXPECT_EQ(device->ActiveVoices(), 0);
    EXPECT_FALSE(device->IsPlaying(v));
    EXPECT_EQ(device->Time(v), 0.f);
}

TEST_F(OpenAlFixture, HigherPitchEndsSooner)
{
    auto clip = Tone(0.4f);
    VoiceParams fast;
    fast.pitch = 4;
    const VoiceHandle slow = device->Play(clip, {});
    const VoiceHandle quick = device->Play(clip, fast);
    ASSERT_TRUE(slow && quick);
    ASSERT_TRUE(WaitFor(*device, [&] { return !device->IsAlive(quick); }));
    EXPECT_TRUE(device->IsAlive(slow)) << "the same clip at pitch 1 still sounds when pitch 4 has finished";
    ASSERT_TRUE(WaitFor(*device, [&] { return !device->IsAlive(slow); }));
}

TEST_F(OpenAlFixture, StoppedVoiceHandlesStayStoppedWhenTheirSlotIsReused)
{
    auto clip = Tone(2);
    const VoiceHandle first = device->Play(clip, {});
    device->Stop(first);
    EXPECT_FALSE(device->IsAlive(first));
    const VoiceHandle second = device->Play(clip, {});
    EXPECT_EQ(second.index, first.index) << "the freed source is used again";
    EXPECT_FALSE(device->IsAlive(first)) << "an old handle never names the new sound";
    EXPECT_TRUE(device->IsAlive(second));
    device->Stop(first); // harmless
    EXPECT_TRUE(device->IsPlaying(second));
}

TEST_F(OpenAlFixture, PausesHoldTheirPlaceAndResume)
{
    auto clip = Tone(2);
    const VoiceHandle v = device->Play(clip, {});
    std::this_thread::sleep_for(100ms);
    device->SetVoicePaused(v, true);
    const float at = device->Time(v);
    std::this_thread::sleep_for(100ms);
    device->Update(0.1f);
    EXPECT_FALSE(device->IsPlaying(v));
    EXPECT_TRUE(device->IsAlive(v)) << "a paused voice is kept";
    EXPECT_FLOAT_EQ(device->Time(v), at);

    device->SetPaused(true);
    device->SetVoicePaused(v, false); // its own pause ends, the device's holds it
    const VoiceHandle waiting = device->Play(clip, {});
    std::this_thread::sleep_for(60ms);
    device->Update(0.06f);
    EXPECT_FALSE(device->IsPlaying(v));
    EXPECT_FALSE(device->IsPlaying(waiting));
    EXPECT_TRUE(device->IsAlive(waiting));
    EXPECT_EQ(device->Time(waiting), 0.f) << "a sound started during a pause waits at its start";

    device->SetPaused(false);
    EXPECT_TRUE(device->IsPlaying(v));
    EXPECT_TRUE(device->IsPlaying(waiting));
    EXPECT_TRUE(WaitFor(*device, [&] { return device->Time(v) > at; }));
}

TEST_F(OpenAlFixture, LoopingVoicePlaysPastItsLength)
{
    auto clip = Tone(0.05f);
    VoiceParams p;
    p.loop = true;
    const VoiceHandle v = device->Play(clip, p);
    std::this_thread::sleep_for(200ms);
    device->Update(0.2f);
    EXPECT_TRUE(device->IsPlaying(v));
    p.loop = false;
    device->SetParams(v, p);
    EXPECT_TRUE(WaitFor(*device, [&] { return !device->IsAlive(v); })) << "it ends once the loop flag is cleared";
}

TEST_F(OpenAlFixture, OneBufferPerClipRenewedWithItsSamplesAndFreedWithIt)
{
    auto clip = Tone(0.05f);
    device->Play(clip, {});
    device->Play(clip, {});
    EXPECT_EQ(device->BufferCount(), 1) << "two voices of one clip share its buffer";

    clip->SetData(std::vector<int16_t>(2205, 3000)); // new samples while the old ones sound
    const VoiceHandle renewed = device->Play(clip, {});
    ASSERT_TRUE(renewed);
    EXPECT_EQ(device->BufferCount(), 1) << "the clip's buffer is the new one";
    ASSERT_TRUE(WaitFor(*device, [&] { return device->ActiveVoices() == 0; }));

    clip.reset();
    device->Update(0);
    EXPECT_EQ(device->BufferCount(), 0) << "a clip nobody holds leaves the card";
}

TEST_F(OpenAlFixture, RefusesASoundWhenEveryVoiceIsBusy)
{
    auto clip = Tone(2);
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(device->Play(clip, {}));
    LogCapture log;
    EXPECT_FALSE(device->Play(clip, {}));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "voices are busy"));
    EXPECT_FALSE(device->Play(nullptr, {}));
    EXPECT_FALSE(device->Play(std::make_shared<AudioClip>("empty", 0, 1, 22050), {}));
}

TEST_F(OpenAlFixture, AudioSourcesPlayThroughIt)
{
    AudioDevice::SetCurrent(device);
    {
        World w;
        auto& source = w.CreateObject("Player").AddComponent<AudioSource>();
        source.pitch = 1.5f;
        source.PlayOneShot(Tone(0.1f));
        source.PlayOneShot(Tone(0.1f));
        EXPECT_EQ(device->ActiveVoices(), 2);
        EXPECT_TRUE(source.IsPlaying());
        const auto end = std::chrono::steady_clock::now() + 3s;
        while (source.IsPlaying() && std::chrono::steady_clock::now() < end) {
            w.Step(1.f / 60);
            std::this_thread::sleep_for(5ms);
        }
        EXPECT_FALSE(source.IsPlaying());
        w.Step(1.f / 60); // the frame's audio step collects the ended voices
        EXPECT_EQ(device->ActiveVoices(), 0);
    }
    AudioDevice::SetCurrent(nullptr);
}

TEST(AudioOutput, UsesOpenAlWhenAnOutputOpensAndTheNullDeviceOnceNoneDoes)
{
    ASSERT_TRUE(kSilentOutput);
    LogCapture log;
    EXPECT_TRUE(StartAudioOutput());
    EXPECT_STREQ(AudioDevice::Current().Name(), "OpenAL");

    EXPECT_FALSE(StartAudioOutput("No Such Sound Card"));
    EXPECT_STREQ(AudioDevice::Current().Name(), "null");
    EXPECT_FALSE(StartAudioOutput("No Such Sound Card"));
    int said = 0;
    for (const LogLine& l : log.Lines()) said += l.text.find("null audio device") != std::string::npos;
    EXPECT_EQ(said, 1) << "the fall-back is said once";
    StopAudioOutput();
    EXPECT_STREQ(AudioDevice::Current().Name(), "null");
}

TEST(AudioOutput, FallsBackWhenOpenAlHasNoDriverToUse)
{
    // OpenAL reads its drivers once per process, so this runs in a fresh one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
            LogCapture log;
            const bool opened = StartAudioOutput();
            const bool fellBack = std::string(AudioDevice::Current().Name()) == "null" &&
                                  log.Contains(LogLevel::Warning, "playing on silently with the null audio device");
            std::fprintf(stderr, "opened=%d fellBack=%d\n", opened, fellBack);
            std::exit(!opened && fellBack ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "opened=0 fellBack=1");
}

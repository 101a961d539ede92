#include <gtest/gtest.h>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/null_audio_device.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "support/frame.h"

using namespace engine;

namespace
{
using testsupport::kFrame;

struct AudioFixture : ::testing::Test
{
    std::shared_ptr<NullAudioDevice> device = std::make_shared<NullAudioDevice>();
    World w;
    SceneObject& obj = w.CreateObject("SoundManager");
    AudioSource& source = obj.AddComponent<AudioSource>();
    std::shared_ptr<AudioClip> oneSecond = std::make_shared<AudioClip>("success", 8000, 1, 8000);

    void SetUp() override { AudioDevice::SetCurrent(device); }
    void TearDown() override
    {
        AudioListener::SetVolume(1);
        AudioListener::SetPaused(false);
        AudioDevice::SetCurrent(nullptr);
    }
    void Run(float seconds)
    {
        const int frames = static_cast<int>(seconds / kFrame + 0.5f);
        for (int i = 0; i < frames; ++i) w.Step(kFrame);
    }
};
} // namespace

TEST_F(AudioFixture, OneShotsOverlapAndEndAfterTheirLength)
{
    source.PlayOneShot(oneSecond);
    source.PlayOneShot(oneSecond); // the same frame: both sound
    EXPECT_EQ(source.OneShotsPlaying(), 2);
    EXPECT_EQ(device->ActiveVoices(), 2);
    EXPECT_TRUE(source.IsPlaying());
    Run(0.5f);
    source.PlayOneShot(oneSecond);
    EXPECT_EQ(device->ActiveVoices(), 3);
    Run(0.55f);
    EXPECT_EQ(source.OneShotsPlaying(), 1);
    EXPECT_TRUE(source.IsPlaying());
    Run(0.5f);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(device->ActiveVoices(), 0);
}

TEST_F(AudioFixture, PitchChangesHowLongASoundPlays)
{
    struct Case
    {
        float pitch;
        float stillPlayingAt, doneAt;
    };
    for (const Case c : {Case{1.f, 0.95f, 1.05f}, Case{2.f, 0.45f, 0.55f}, Case{0.5f, 1.9f, 2.1f}}) {
        SCOPED_TRACE(c.pitch);
        source.pitch = c.pitch;
        source.PlayOneShot(oneSecond);
        Run(c.stillPlayingAt);
        EXPECT_TRUE(source.IsPlaying());
        Run(c.doneAt - c.stillPlayingAt);
        EXPECT_FALSE(source.IsPlaying());
    }
}

TEST_F(AudioFixture, MainClipRestartsLoopsAndStopsEverything)
{
    source.clip = oneSecond;
    source.Play();
    Run(0.5f);
    EXPECT_NEAR(source.Time(), 0.5f, 0.02f);
    source.Play(); // restarts, does not stack
    EXPECT_EQ(device->ActiveVoices(), 1);
    EXPECT_NEAR(source.Time(), 0.f, 1e-6f);
    source.loop = true;
    Run(2.5f);
    EXPECT_TRUE(source.IsPlaying()) << "the loop flag reaches a voice already playing";
    source.PlayOneShot(oneSecond);
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(device->ActiveVoices(), 0);
}

TEST_F(AudioFixture, DelayedStartAndPause)
{
    source.clip = oneSecond;
    source.PlayDelayed(0.5f);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_EQ(device->ActiveVoices(), 0);
    Run(0.55f);
    EXPECT_EQ(device->ActiveVoices(), 1);
    source.Pause();
    EXPECT_FALSE(source.IsPlaying());
    Run(2.f);
    EXPECT_EQ(device->ActiveVoices(), 1) << "a paused voice does not run out";
    source.UnPause();
    Run(0.5f);
    EXPECT_TRUE(source.IsPlaying());
    Run(0.6f);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioFixture, PlaysOnAwakeAndStopsWhenDisabledOrDestroyed)
{
    auto& music = w.CreateObject("Music");
    music.SetActive(false);
    auto& player = music.AddComponent<AudioSource>();
    player.clip = oneSecond;
    player.loop = true;
    music.SetActive(true);
    EXPECT_TRUE(player.IsPlaying());
    music.SetActive(false);
    EXPECT_EQ(device->ActiveVoices(), 0);
    music.SetActive(true);
    w.Destroy(&music);
    w.Step(kFrame);
    EXPECT_EQ(device->ActiveVoices(), 0);
}

TEST_F(AudioFixture, RealTimeDrivesSoundWhileTheGameIsPaused)
{
    Time::SetTimeScale(0);
    source.PlayOneShot(oneSecond);
    Run(1.1f);
    EXPECT_FALSE(source.IsPlaying());
    Time::SetTimeScale(1);
}

TEST_F(AudioFixture, ListenerVolumePauseAndPosition)
{
    auto& cam = w.CreateObject("Camera");
    cam.AddComponent<AudioListener>();
    cam.transform().SetPosition({5, 6, 7});
    AudioListener::SetVolume(0.25f);
    EXPECT_FLOAT_EQ(device->MasterVolume(), 0.25f);
    source.PlayOneShot(oneSecond);
    AudioListener::SetPaused(true);
    Run(2.f);
    EXPECT_EQ(device->ActiveVoices(), 1);
    AudioListener::SetPaused(false);
    Run(1.1f);
    EXPECT_EQ(device->ActiveVoices(), 0);
    EXPECT_EQ(device->ListenerPosition(), Vector3(5, 6, 7));
}

TEST_F(AudioFixture, SettingsChangedWhilePlayingReachTheVoice)
{
    source.clip = oneSecond;
    source.Play();
    source.volume = 0.3f;
    source.mute = true;
    w.Step(kFrame);
    const VoiceHandle v = source.MainVoice();
    ASSERT_NE(device->Params(v), nullptr);
    EXPECT_FLOAT_EQ(device->Params(v)->volume, 0.f);
    source.mute = false;
    w.Step(kFrame);
    EXPECT_FLOAT_EQ(device->Params(v)->volume, 0.3f);
}

TEST_F(AudioFixture, NoClipAndFullDeviceAreTolerated)
{
    LogCapture log;
    source.PlayOneShot(nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "SoundManager"));
    source.Play(); // no clip: nothing
    EXPECT_FALSE(source.IsPlaying());
    auto small = std::make_shared<NullAudioDevice>(2);
    AudioDevice::SetCurrent(small);
    source.PlayOneShot(oneSecond);
    source.PlayOneShot(oneSecond);
    source.PlayOneShot(oneSecond);
    EXPECT_EQ(small->ActiveVoices(), 2);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "voices are busy"));
    source.Stop();
}

// What each moment of the game sounds and feels like: the clip it plays (and at what pitch)
// on the null audio device's record, the vibration it sends on the headless phone bridge's
// record, and the settings that silence them.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

#include "engine/audio/audio_clip.h"
#include "engine/audio/null_audio_device.h"
#include "engine/core/app_paths.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/device/device.h"
#include "engine/device/headless_device_backend.h"
#include "game/data/preference.h"
#include "game/presentation/feedback.h"
#include "game/presentation/sound_keys.h"
#include "game/presentation/sound_manager.h"
#include "support/frame.h"

using namespace engine;

namespace
{
using testsupport::kFrame;

struct Buzz
{
    int milliseconds, amplitude;
    bool operator==(const Buzz&) const = default;
};
constexpr Buzz kFlash{10, 40}, kLight{20, 40}, kMedium{40, 100}, kHeavy{80, 255};

struct FeedbackFixture : ::testing::Test
{
    std::filesystem::path dataDir;
    std::string oldAssets = AppPaths::AssetsRoot(), oldData = AppPaths::DataDir();
    std::shared_ptr<NullAudioDevice> audio = std::make_shared<NullAudioDevice>();
    std::shared_ptr<HeadlessDeviceBackend> phone = std::make_shared<HeadlessDeviceBackend>();
    std::unique_ptr<World> w;

    void SetUp() override
    {
        ResetAllSingletonsForTests();
        std::string tmpl = (std::filesystem::temp_directory_path() / "lr_feedback_XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dataDir = tmpl;
        AppPaths::SetDataDir(dataDir.string());
        AppPaths::SetAssetsRoot(LR_SOURCE_ASSETS);
        AudioDevice::SetCurrent(audio);
        Device::SetBackend(phone);
        w = std::make_unique<World>();
    }
    void TearDown() override
    {
        w.reset();
        AudioDevice::SetCurrent(nullptr);
        Device::Reset();
        AppPaths::SetAssetsRoot(oldAssets);
        AppPaths::SetDataDir(oldData);
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
    void Run(float seconds)
    {
        const int frames = static_cast<int>(seconds / kFrame + 0.5f);
        for (int i = 0; i < frames; ++i) w->Step(kFrame);
    }
    /// Resource names of the plays since the last call, with their pitches.
    std::vector<std::pair<std::string, float>> TakePlays()
    {
        std::vector<std::pair<std::string, float>> out;
        for (const NullAudioDevice::PlayRecord& r : audio->Plays()) {
            const auto clip = r.clip.lock();
            out.emplace_back(clip ? clip->ResourcePath() : "?", r.params.pitch);
        }
        audio->ClearPlays();
        return out;
    }
    std::size_t seenBuzzes = 0;
    std::vector<Buzz> TakeBuzzes()
    {
        std::vector<Buzz> out;
        const auto& all = phone->Vibrations();
        for (std::size_t i = seenBuzzes; i < all.size(); ++i) out.push_back({all[i].milliseconds, all[i].amplitude});
        seenBuzzes = all.size();
        return out;
    }
};

struct Moment
{
    const char* name;
    std::function<void()> happen;
    const char* clip;         ///< the key it plays
    std::optional<Buzz> buzz; ///< the vibration it sends, if any
};

std::vector<Moment> Moments()
{
    const Vector3 at{100, 2.4f, 0};
    return {
        {"aim", [] { Feedback::AimStarted(); }, SoundKeys::Aim, std::nullopt},
        {"leap", [at] { Feedback::TookOff(at, false); }, SoundKeys::Jump, kLight},
        {"high jump", [at] { Feedback::TookOff(at, true); }, SoundKeys::HighJump, kLight},
        {"good landing", [] { Feedback::Landed(true); }, SoundKeys::Land, kMedium},
        {"landing in a hole", [] { Feedback::Landed(false); }, SoundKeys::Land, std::nullopt},
        {"crash", [at] { Feedback::Crashed(at); }, SoundKeys::Hit, kHeavy},
        {"fall into a hole", [at] { Feedback::FellIntoHole(at); }, SoundKeys::Fall, kHeavy},
        {"burst", [at] { Feedback::Burst(at); }, SoundKeys::Burst, std::nullopt},
        {"box", [] { Feedback::BoxTaken(); }, SoundKeys::Pickup, kFlash},
        {"nitro on", [] { Feedback::NitroStarted(); }, SoundKeys::Nitro, std::nullopt},
        {"nitro off", [] { Feedback::NitroEnded(); }, SoundKeys::NitroEnd, std::nullopt},
        {"overtaking", [] { Feedback::StandingChanged(4, 3); }, SoundKeys::Overtake, std::nullopt},
        {"overtaken", [] { Feedback::StandingChanged(3, 4); }, SoundKeys::Overtaken, std::nullopt},
        {"result 1st", [] { Feedback::ResultShown(1); }, SoundKeys::Result1st, std::nullopt},
        {"result 2nd", [] { Feedback::ResultShown(2); }, SoundKeys::Result2nd, std::nullopt},
        {"result 3rd", [] { Feedback::ResultShown(3); }, SoundKeys::Result3rd, std::nullopt},
        {"result 6th", [] { Feedback::ResultShown(6); }, SoundKeys::ResultLose, std::nullopt},
        {"button", [] { Feedback::ControlClicked(); }, SoundKeys::Click, std::nullopt},
        {"dialog opens", [] { Feedback::DialogOpened(); }, SoundKeys::PopupOpen, std::nullopt},
        {"dialog closes", [] { Feedback::DialogClosed(); }, SoundKeys::PopupClose, std::nullopt},
    };
}
} // namespace

TEST_F(FeedbackFixture, EachMomentPlaysItsClipAndVibratesAtItsLevel)
{
    for (const Moment& m : Moments()) {
        SCOPED_TRACE(m.name);
        Run(0.5f); // apart from the one before (overtaking sounds keep a gap)
        TakePlays();
        TakeBuzzes();
        m.happen();
        const auto plays = TakePlays();
        ASSERT_EQ(plays.size(), 1u);
        EXPECT_EQ(plays[0].first, std::string("Audio/") + m.clip);
        EXPECT_NEAR(plays[0].second, 1.f, 0.1f);
        const std::vector<Buzz> buzzes = TakeBuzzes();
        if (m.buzz)
            EXPECT_EQ(buzzes, std::vector<Buzz>{*m.buzz});
        else
            EXPECT_TRUE(buzzes.empty());
    }
}

TEST_F(FeedbackFixture, TheSettingsSilenceSoundAndVibrationEachOnItsOwn)
{
    struct Setting
    {
        bool sfx, vibration;
    };
    for (const Setting s : {Setting{false, true}, Setting{true, false}, Setting{false, false}}) {
        SCOPED_TRACE(::testing::Message() << "sound " << s.sfx << ", vibration " << s.vibration);
        Preference::Instance()->SetSfxOn(s.sfx);
        Preference::Instance()->SetVibrationOn(s.vibration);
        TakePlays();
        TakeBuzzes();
        int buzzing = 0;
        for (const Moment& m : Moments()) {
            Run(0.5f);
            m.happen();
            buzzing += m.buzz ? 1 : 0;
        }
        Feedback::Finished();
        Run(0.5f);
        EXPECT_EQ(TakePlays().size(), s.sfx ? Moments().size() : 0u);
        EXPECT_EQ(TakeBuzzes().size(), s.vibration ? static_cast<std::size_t>(buzzing) + 2 : 0u);
    }
}

TEST_F(FeedbackFixture, RepeatedSoundsVaryTheirPitchWithoutTouchingTheRaceRandomSource)
{
    Random::Seed(11);
    const float expected = Random::Value();
    Random::Seed(11);
    std::set<float> pitches;
    for (int i = 0; i < 12; ++i) {
        Feedback::TookOff({0, 0, 0}, false);
        Feedback::Landed(true);
    }
    for (const auto& [clip, pitch] : TakePlays()) {
        EXPECT_GE(pitch, 0.89f) << clip;
        EXPECT_LE(pitch, 1.11f) << clip;
        pitches.insert(pitch);
    }
    EXPECT_GE(pitches.size(), 12u) << "twenty-four leaps and landings do not sound alike";
    EXPECT_EQ(Random::Value(), expected) << "a seed replays the same race whatever is heard";
}

TEST_F(FeedbackFixture, APackSwappingPlacesIsOneSwish)
{
    Run(1.f);
    TakePlays();
    Feedback::StandingChanged(5, 4);
    Feedback::StandingChanged(4, 5);
    Feedback::StandingChanged(5, 4);
    Run(0.2f);
    Feedback::StandingChanged(4, 3);
    EXPECT_EQ(TakePlays().size(), 1u);
    Run(Feedback::kOvertakeGap);
    Feedback::StandingChanged(3, 2);
    EXPECT_EQ(TakePlays().size(), 1u);
    Feedback::StandingChanged(0, 4); // the first standing of a race is no overtaking
    Run(Feedback::kOvertakeGap + 0.1f);
    Feedback::StandingChanged(0, 4);
    EXPECT_TRUE(TakePlays().empty());
}

TEST_F(FeedbackFixture, TheFinishPatternFollowsTheWinStatesBeat)
{
    Feedback::Finished();
    EXPECT_TRUE(TakeBuzzes().empty()) << "the win state itself gives the first, heavy beat";
    Run(0.2f);
    EXPECT_EQ(TakeBuzzes(), std::vector<Buzz>{kMedium});
    Run(0.2f);
    EXPECT_EQ(TakeBuzzes(), std::vector<Buzz>{kMedium});
}

TEST_F(FeedbackFixture, TheResultDucksTheMusicAndTheNextRaceBringsItBack)
{
    Preference::Instance()->SetMusicOn(true);
    Feedback::RaceReady(nullptr);
    SoundManager& sm = *SoundManager::Instance();
    EXPECT_EQ(sm.currentMusicKey, SoundKeys::MusicWildWest) << "a race without a track plays the first theme's loop";
    Feedback::ResultShown(2);
    EXPECT_TRUE(sm.MusicDucked());
    Feedback::RaceReady(nullptr);
    EXPECT_FALSE(sm.MusicDucked());
    EXPECT_STREQ(Feedback::ThemeMusic("Beach"), SoundKeys::MusicBeach);
    EXPECT_STREQ(Feedback::ThemeMusic("Forest"), SoundKeys::MusicForest);
    EXPECT_STREQ(Feedback::ThemeMusic("WildWestTown"), SoundKeys::MusicWildWest);
    EXPECT_STREQ(Feedback::ThemeMusic("Moon"), SoundKeys::MusicWildWest);
}

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/assets/component_registry.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/prefab.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/null_audio_device.h"
#include "engine/core/app_paths.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/data/preference.h"
#include "game/presentation/presentation_audio_components.h"
#include "game/presentation/sound_keys.h"
#include "game/presentation/sound_manager.h"
#include "support/frame.h"

using namespace engine;

namespace
{
using testsupport::kFrame;

/// A fresh process's view: no singletons, an empty data folder, the game's clips, a null device.
struct SoundFixture : ::testing::Test
{
    std::filesystem::path dataDir;
    std::string oldAssets = AppPaths::AssetsRoot(), oldData = AppPaths::DataDir();
    std::shared_ptr<NullAudioDevice> device = std::make_shared<NullAudioDevice>();
    std::unique_ptr<World> w;

    void SetUp() override
    {
        ResetAllSingletonsForTests();
        std::string tmpl = (std::filesystem::temp_directory_path() / "lr_sound_XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dataDir = tmpl;
        AppPaths::SetDataDir(dataDir.string());
        AppPaths::SetAssetsRoot(LR_SOURCE_ASSETS);
        AudioDevice::SetCurrent(device);
        w = std::make_unique<World>();
    }
    void TearDown() override
    {
        w.reset();
        AudioDevice::SetCurrent(nullptr);
        AppPaths::SetAssetsRoot(oldAssets);
        AppPaths::SetDataDir(oldData);
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
    SoundManager& Manager() { return *SoundManager::Instance(); }
    float Length(const char* key) { return Manager().GetAudioClip(key)->Length(); }
    void Run(float seconds)
    {
        const int frames = static_cast<int>(seconds / kFrame + 0.5f);
        for (int i = 0; i < frames; ++i) w->Step(kFrame);
    }
};
} // namespace

TEST_F(SoundFixture, EffectsPlayByKeyAndOverlapOnTheEffectPlayer)
{
    SoundManager& sm = Manager();
    sm.PlaySFX("success");
    sm.PlaySFX("success");
    EXPECT_EQ(device->PlaysStarted(), 2);
    EXPECT_EQ(sm.sfxPlayer->OneShotsPlaying(), 2) << "both sound, one over the other";
    ASSERT_TRUE(sm.dict.contains("success"));
    EXPECT_EQ(sm.dict.size(), 1u) << "loaded once, then taken from the cache";
    EXPECT_EQ(sm.GetAudioClip("success"), sm.dict.at("success"));
    EXPECT_EQ(sm.LoadAudioClip("success"), nullptr) << "a key already cached is not loaded again";
    EXPECT_FALSE(sm.musicPlayer->IsPlaying());
    Run(sm.dict.at("success")->Length() + 0.1f);
    EXPECT_FALSE(sm.sfxPlayer->IsPlaying());
}

TEST_F(SoundFixture, EveryClipTheGamePlaysIsThere)
{
    for (const char* key : {SoundKeys::Success,    SoundKeys::Aim,       SoundKeys::Jump,      SoundKeys::HighJump,
                            SoundKeys::Land,       SoundKeys::Hit,       SoundKeys::Fall,      SoundKeys::Burst,
                            SoundKeys::Pickup,     SoundKeys::Nitro,     SoundKeys::NitroEnd,  SoundKeys::Overtake,
                            SoundKeys::Overtaken,  SoundKeys::Result1st, SoundKeys::Result2nd, SoundKeys::Result3rd,
                            SoundKeys::ResultLose, SoundKeys::Click,     SoundKeys::PopupOpen, SoundKeys::PopupClose}) {
        SCOPED_TRACE(key);
        auto clip = Manager().GetAudioClip(key);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->Channels(), 1);
        EXPECT_EQ(clip->Frequency(), 22050);
        EXPECT_GT(clip->Length(), 0.02f);
        EXPECT_LT(clip->Length(), 2.f) << "effects stay short";
    }
    for (const char* key : {SoundKeys::MusicWildWest, SoundKeys::MusicBeach, SoundKeys::MusicForest}) {
        SCOPED_TRACE(key);
        auto clip = Manager().GetAudioClip(key);
        ASSERT_NE(clip, nullptr);
        EXPECT_GT(clip->Length(), 10.f) << "a loop long enough not to nag";
        // The loop's two ends meet: no click where it wraps round.
        const std::vector<int16_t>& d = clip->Data();
        EXPECT_LT(std::abs(d.front() - d.back()), 2000);
    }
}

TEST_F(SoundFixture, PitchedPlayersGrowToTheOverlapAndAreReusedFirstFreedFirst)
{
    SoundManager& sm = Manager();
    const float longest = Length("success");
    ASSERT_GT(longest, Length("jump"));
    ASSERT_GT(Length("jump"), Length("click"));

    // Three overlapping effects; they end in another order than they started.
    sm.PlaySFX("success", 1.2f);
    sm.PlaySFX("click", 0.8f);
    sm.PlaySFX("jump", 1.5f);
    ASSERT_EQ(sm.PitchedPlayerCount(), 3);
    EXPECT_TRUE(sm.pitchedSfxPlayers.empty()) << "all three are busy";
    std::vector<AudioSource*> made;
    for (AudioSource* s : sm.gameObject().GetComponents<AudioSource>())
        if (s != sm.sfxPlayer.Get() && s != sm.musicPlayer.Get()) made.push_back(s);
    ASSERT_EQ(made.size(), 3u);
    EXPECT_FLOAT_EQ(made[0]->pitch, 1.2f);
    EXPECT_FLOAT_EQ(made[1]->pitch, 0.8f);
    EXPECT_FLOAT_EQ(made[2]->pitch, 1.5f);
    EXPECT_FLOAT_EQ(sm.sfxPlayer->pitch, 1.f) << "the shared player keeps its pitch";

    Run(longest + 0.1f);
    ASSERT_EQ(sm.pitchedSfxPlayers.size(), 3u);
    const std::vector<AudioSource*> freed({sm.pitchedSfxPlayers.begin()->Get(),
                                           std::next(sm.pitchedSfxPlayers.begin())->Get(),
                                           sm.pitchedSfxPlayers.back().Get()});
    EXPECT_EQ(freed, (std::vector<AudioSource*>{made[1], made[2], made[0]})) << "in the order they were freed";

    sm.PlaySFX("land", 0.9f);
    EXPECT_EQ(sm.PitchedPlayerCount(), 3) << "no fourth player";
    EXPECT_TRUE(made[1]->IsPlaying()) << "the first one freed plays it";
    EXPECT_FLOAT_EQ(made[1]->pitch, 0.9f);
    EXPECT_EQ(sm.pitchedSfxPlayers.front().Get(), made[2]);
}

TEST_F(SoundFixture, APitchedPlayerReturnsAfterTheClipsNominalLength)
{
    SoundManager& sm = Manager();
    const float length = Length("jump");
    sm.PlaySFX("jump", 0.5f); // sounds for twice its length
    Run(length + 0.05f);
    ASSERT_EQ(sm.pitchedSfxPlayers.size(), 1u) << "back in the pool while still sounding";
    EXPECT_TRUE(sm.pitchedSfxPlayers.front()->IsPlaying());
    sm.PlaySFX("jump", 2.f);
    EXPECT_EQ(sm.PitchedPlayerCount(), 1) << "taken again, both sounds overlapping on it";
    EXPECT_EQ(device->ActiveVoices(), 2);
}

TEST_F(SoundFixture, WithEffectsOffNothingPlaysAndNothingLoads)
{
    Preference::Instance()->SetSfxOn(false);
    SoundManager& sm = Manager();
    sm.PlaySFX("success");
    sm.PlaySFX("jump", 1.3f);
    EXPECT_EQ(device->PlaysStarted(), 0);
    EXPECT_TRUE(sm.dict.empty()) << "no clip is even loaded";
    EXPECT_EQ(sm.PitchedPlayerCount(), 0);

    Preference::Instance()->SetSfxOn(true); // read at every call
    sm.PlaySFX("success");
    EXPECT_EQ(device->PlaysStarted(), 1);
    Preference::Instance()->SetSfxOn(false);
    Run(0.1f);
    EXPECT_TRUE(sm.sfxPlayer->IsPlaying()) << "switching off does not cut what already plays";
}

TEST_F(SoundFixture, AMissingClipIsLoggedOnceAndPlaysNothing)
{
    SoundManager& sm = Manager();
    LogCapture log;
    sm.PlaySFX("fanfare");
    sm.PlaySFX("fanfare", 1.1f);
    EXPECT_EQ(sm.GetAudioClip("fanfare"), nullptr);
    EXPECT_EQ(device->PlaysStarted(), 0);
    EXPECT_EQ(sm.PitchedPlayerCount(), 0) << "no player is taken for a clip that is not there";
    EXPECT_FALSE(sm.dict.contains("fanfare")) << "not remembered: the next call tries again";
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Audio/fanfare"));

    // A clip that appears later is found by the next call.
    const std::filesystem::path assets = dataDir / "assets";
    std::filesystem::create_directories(assets / "Audio");
    std::filesystem::copy_file(std::filesystem::path(LR_SOURCE_ASSETS) / "Audio" / "click.wav",
                               assets / "Audio" / "fanfare.wav");
    AppPaths::SetAssetsRoot(assets.string());
    sm.PlaySFX("fanfare");
    EXPECT_EQ(device->PlaysStarted(), 1);
}

TEST_F(SoundFixture, UnsafeKeysAreRefused)
{
    LogCapture log;
    for (const char* key : {"../../etc/passwd", "/etc/passwd", ""}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(Manager().GetAudioClip(key), nullptr);
    }
    EXPECT_EQ(device->PlaysStarted(), 0);
}

TEST_F(SoundFixture, MusicFollowsItsSettingAndItsKey)
{
    SoundManager& sm = Manager();
    sm.PlayMusic("success", true);
    EXPECT_FALSE(sm.MusicPlaying()) << "music is off on a fresh install";
    EXPECT_EQ(device->PlaysStarted(), 0);

    Preference::Instance()->SetMusicOn(true);
    sm.PlayMusic("success", true);
    EXPECT_TRUE(sm.MusicPlaying());
    EXPECT_EQ(sm.currentMusicKey, "success");
    EXPECT_TRUE(sm.musicPlayer->IsPlaying());
    EXPECT_TRUE(sm.musicPlayer->loop);
    Run(Length("success") + 0.2f);
    EXPECT_TRUE(sm.musicPlayer->IsPlaying()) << "looping";

    sm.musicPlayer->Stop(); // silenced by something else
    sm.PlayMusic("success", true);
    EXPECT_FALSE(sm.musicPlayer->IsPlaying()) << "the current key is not started again";
    sm.ResumeMusic();
    EXPECT_TRUE(sm.musicPlayer->IsPlaying()) << "a plain restart brings it back";

    sm.StopMusic();
    EXPECT_FALSE(sm.MusicPlaying());
    EXPECT_FALSE(sm.musicPlayer->IsPlaying());
    sm.ResumeMusic();
    EXPECT_FALSE(sm.musicPlayer->IsPlaying()) << "nothing to resume after a stop";
    sm.PlayMusic("success");
    EXPECT_TRUE(sm.musicPlayer->IsPlaying()) << "after a stop the same key starts again";
    sm.SetLoopMusic(true);
    EXPECT_TRUE(sm.musicPlayer->loop);
}

TEST_F(SoundFixture, DelayedMusicStartsLater)
{
    Preference::Instance()->SetMusicOn(true);
    SoundManager& sm = Manager();
    sm.PlayMusic("nitro", false, 0.5f);
    EXPECT_TRUE(sm.MusicPlaying());
    Run(0.4f);
    EXPECT_EQ(device->ActiveVoices(), 0);
    Run(0.2f);
    EXPECT_EQ(device->ActiveVoices(), 1);
}

TEST_F(SoundFixture, TakesTwoPlayersOfItsObjectOrMakesTwo)
{
    struct Case
    {
        int existing;
        std::size_t total; ///< players on the object afterwards
    };
    for (const Case c : {Case{0, 2}, Case{1, 3}, Case{2, 2}, Case{3, 3}}) {
        SCOPED_TRACE(c.existing);
        auto& obj = w->CreateObject("Sound");
        w->BeginBatch();
        std::vector<AudioSource*> own;
        for (int i = 0; i < c.existing; ++i) own.push_back(&obj.AddComponent<AudioSource>());
        auto& sm = obj.AddComponent<SoundManager>();
        w->EndBatch();
        EXPECT_EQ(obj.GetComponents<AudioSource>().size(), c.total);
        ASSERT_TRUE(sm.sfxPlayer && sm.musicPlayer);
        EXPECT_NE(sm.sfxPlayer.Get(), sm.musicPlayer.Get());
        if (c.existing >= 2) {
            EXPECT_EQ(sm.sfxPlayer.Get(), own[0]);
            EXPECT_EQ(sm.musicPlayer.Get(), own[1]);
        } else if (c.existing == 1) {
            EXPECT_NE(sm.sfxPlayer.Get(), own[0]) << "a single player of its own is left aside";
            EXPECT_NE(sm.musicPlayer.Get(), own[0]);
        }
        w->DestroyImmediate(&obj);
        ResetAllSingletonsForTests();
    }
}

TEST_F(SoundFixture, ContentSetsTheClipsToLoadOnCreation)
{
    RegisterPresentationAudioComponents(ComponentRegistry::Instance());
    RegisterPresentationAudioComponents(ComponentRegistry::Instance());
    const nlohmann::json doc = {
        {"name", "SoundManager"},
        {"components", {{{"type", "SoundManager"}, {"list", {"success", "jump", "success", "fanfare"}}}}}};
    auto prefab = Prefab::Parse(doc, "SoundManager.json");
    ASSERT_NE(prefab, nullptr);
    EXPECT_TRUE(prefab->Errors().empty());
    LogCapture log;
    auto* sm = Instantiate(*prefab).GetComponent<SoundManager>();
    ASSERT_NE(sm, nullptr);
    EXPECT_EQ(SoundManager::Instance(), sm) << "the placed manager is the one found";
    EXPECT_EQ(sm->dict.size(), 2u) << "a repeated key is skipped, a missing one left out";
    EXPECT_TRUE(sm->dict.contains("success") && sm->dict.contains("jump"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Audio/fanfare"));
    EXPECT_EQ(device->PlaysStarted(), 0) << "loading plays nothing";
}

TEST_F(SoundFixture, PendingReturnsAreDroppedWithTheManager)
{
    SoundManager& sm = Manager();
    const float length = Length("success");
    sm.PlaySFX("success", 1.1f);
    w->Destroy(&sm.gameObject());
    Run(length + 0.1f); // the delayed return finds no manager and does nothing
    EXPECT_EQ(SoundManager::Instance(), nullptr);
}

TEST_F(SoundFixture, BackgroundMusicFollowsTheMusicSettingBothWays)
{
    SoundManager& sm = Manager();
    sm.SetBackgroundMusic(SoundKeys::MusicBeach);
    EXPECT_FALSE(sm.MusicPlaying()) << "music is off on a fresh install";
    EXPECT_EQ(sm.BackgroundMusic(), SoundKeys::MusicBeach) << "the wish is kept";

    Preference::Instance()->SetMusicOn(true); // as the settings dialog does: the preference only
    Run(0.1f);
    ASSERT_TRUE(sm.musicPlayer->IsPlaying()) << "turned on: the loop starts";
    EXPECT_EQ(sm.currentMusicKey, SoundKeys::MusicBeach);
    EXPECT_TRUE(sm.musicPlayer->loop);
    const VoiceHandle voice = sm.musicPlayer->MainVoice();

    sm.SetBackgroundMusic(SoundKeys::MusicBeach); // the next race of the same theme
    EXPECT_EQ(sm.musicPlayer->MainVoice(), voice) << "the same loop goes on without a restart";

    Preference::Instance()->SetMusicOn(false);
    Run(0.1f);
    EXPECT_FALSE(sm.musicPlayer->IsPlaying()) << "turned off: silent at once";
    EXPECT_FALSE(sm.MusicPlaying());

    sm.SetBackgroundMusic(SoundKeys::MusicForest); // a race of another theme while music is off
    Preference::Instance()->SetMusicOn(true);
    Run(0.1f);
    EXPECT_EQ(sm.currentMusicKey, SoundKeys::MusicForest) << "back on: the theme of now";
    EXPECT_TRUE(sm.musicPlayer->IsPlaying());
}

TEST_F(SoundFixture, DuckedMusicGlidesDownAndBack)
{
    Preference::Instance()->SetMusicOn(true);
    SoundManager& sm = Manager();
    sm.SetBackgroundMusic(SoundKeys::MusicWildWest);
    Run(0.1f);
    const auto volume = [&] { return device->Params(sm.musicPlayer->MainVoice())->volume; };
    ASSERT_TRUE(device->Params(sm.musicPlayer->MainVoice()));
    EXPECT_FLOAT_EQ(volume(), SoundManager::kMusicVolume) << "music sits under the effects";

    sm.DuckMusic(true);
    Run(SoundManager::kDuckSeconds / 2);
    EXPECT_LT(volume(), SoundManager::kMusicVolume);
    EXPECT_GT(volume(), SoundManager::kDuckedVolume) << "a glide, not a cut";
    Run(SoundManager::kDuckSeconds);
    EXPECT_FLOAT_EQ(volume(), SoundManager::kDuckedVolume);
    EXPECT_TRUE(sm.musicPlayer->IsPlaying()) << "ducked, still playing";

    sm.DuckMusic(false);
    Run(SoundManager::kDuckSeconds + 0.1f);
    EXPECT_FLOAT_EQ(volume(), SoundManager::kMusicVolume);
}

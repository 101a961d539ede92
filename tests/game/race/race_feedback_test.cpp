// A whole race heard and felt: the autopilot leaps, lands, runs into a wall and drops into a
// hole on purpose, takes a nitro box and a high-jump box, passes bots and is passed, and
// crosses the line; the null audio device and the headless phone bridge record every clip
// (with its pitch) and every vibration. Each setting off takes away its own channel and no other.
#include <algorithm>
#include <map>
#include <set>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/null_audio_device.h"
#include "engine/device/device.h"
#include "engine/device/headless_device_backend.h"
#include "game/data/preference.h"
#include "game/presentation/sound_keys.h"
#include "game/presentation/sound_manager.h"
#include "game/race/power_ups_item.h"
#include "tests/game/race/shipped_race_test.h"

using namespace shippedrace;

namespace
{
struct Heard
{
    std::map<std::string, int> plays;             ///< clip key -> times played
    std::map<std::string, std::set<float>> pitch; ///< clip key -> pitches heard
    std::vector<std::pair<int, int>> buzzes;      ///< (ms, amplitude) in order
    bool musicLooped = false;
    bool musicSounding = false; ///< the music player loops a theme's clip five seconds into the race
    bool musicDuckedAtTheEnd = false;
};

class RaceFeedback : public RaceTest
{
protected:
    RaceFeedback()
    {
        engine::AudioDevice::SetCurrent(audio);
        engine::Device::SetBackend(phone);
    }
    ~RaceFeedback() override
    {
        race.reset();
        engine::AudioDevice::SetCurrent(nullptr);
        engine::Device::Reset();
    }

    /// Walls, crates, holes and boxes (the first box nitro, the second a high jump).
    static LevelData Level()
    {
        LevelData l;
        l.environmentName = "Forest";
        l.obstacleList = {"WallMedium", "Crates", "Hole",       "WallMedium", "WallHeight", "Hole",
                          "Crates",     "Gates",  "WallMedium", "Hole",       "WallMedium", "Crates"};
        l.powerList = {1, 6};
        l.botList = {BotData{"Random", "Random", 0.3f, 4}, BotData{"Random", "Random", -0.3f, 2},
                     BotData{"Random", "Random", 0.f, 0}};
        return l;
    }

    Heard Race(bool sound, bool vibration, bool music)
    {
        AssetManager::SetLevelList({Level()});
        HeadlessRaceOptions o;
        o.level = 1;
        o.seed = 4;
        o.skill = 1;
        o.missIndices = {0, 9}; // into the first wall and the last hole (clear of both boxes)
        HeadlessRace& r = NewRace(o);
        EXPECT_TRUE(r.SetUp());
        Preference* pref = Preference::Instance();
        pref->SetSfxOn(sound);
        pref->SetVibrationOn(vibration);
        pref->SetMusicOn(music);
        Gameplay::SetJumpTutorial(false);
        audio->ClearPlays();
        const std::size_t buzzesBefore = phone->Vibrations().size();

        Heard heard;
        int boxes = 0;
        std::set<const PowerUpsItem*> typed;
        const auto record = [&] {
            for (const engine::NullAudioDevice::PlayRecord& p : audio->Plays()) {
                const auto clip = p.clip.lock();
                std::string key = clip ? clip->ResourcePath().substr(std::string("Audio/").size()) : "?";
                heard.plays[key]++;
                heard.pitch[key].insert(p.params.pitch);
                heard.musicLooped = heard.musicLooped || (key.rfind("music_", 0) == 0 && p.params.loop);
            }
            audio->ClearPlays();
        };
        Gameplay* gp = Gameplay::Instance();
        for (int i = 0; i < 60 * 200 && gp && !gp->IsWon(); ++i) {
            // Boxes are laid as the track grows: the first one holds nitro, the next a high jump.
            for (PowerUpsItem* box : r.World().FindObjectsOfType<PowerUpsItem>())
                if (typed.insert(box).second)
                    box->power = boxes++ == 0 ? Gameplay::PowerUpsType::NitroBoost : Gameplay::PowerUpsType::HighJump;
            r.Step();
            record();
            if (i == 300)
                if (SoundManager* s = SoundManager::Instance())
                    if (const engine::AudioSource* m = s->musicPlayer.Get())
                        heard.musicSounding = m->IsPlaying() && m->loop && m->clip &&
                                              m->clip->ResourcePath().rfind("Audio/music_", 0) == 0;
        }
        EXPECT_TRUE(gp && gp->IsWon()) << "the player reaches the line";
        r.Step(150); // the podium and the result screen
        record();
        const auto& all = phone->Vibrations();
        for (std::size_t i = buzzesBefore; i < all.size(); ++i)
            heard.buzzes.emplace_back(all[i].milliseconds, all[i].amplitude);
        if (SoundManager* s = SoundManager::Instance()) heard.musicDuckedAtTheEnd = s->MusicDucked();
        return heard;
    }

    std::shared_ptr<engine::NullAudioDevice> audio = std::make_shared<engine::NullAudioDevice>();
    std::shared_ptr<engine::HeadlessDeviceBackend> phone = std::make_shared<engine::HeadlessDeviceBackend>();
};

int Count(const std::vector<std::pair<int, int>>& buzzes, std::pair<int, int> level)
{
    return static_cast<int>(std::count(buzzes.begin(), buzzes.end(), level));
}
} // namespace

TEST_F(RaceFeedback, EveryMomentOfTheRaceIsHeardAndFelt)
{
    const Heard h = Race(true, true, true);
    std::string all;
    for (const auto& [key, n] : h.plays) all += key + " x" + std::to_string(n) + ", ";
    SCOPED_TRACE(all);

    for (const char* key :
         {SoundKeys::Aim, SoundKeys::Jump, SoundKeys::Land, SoundKeys::Hit, SoundKeys::Fall, SoundKeys::Burst,
          SoundKeys::Pickup, SoundKeys::Nitro, SoundKeys::NitroEnd, SoundKeys::HighJump, SoundKeys::Success})
        EXPECT_GE(h.plays.count(key) ? h.plays.at(key) : 0, 1) << key;
    EXPECT_GE(h.plays.count(SoundKeys::Overtake) + h.plays.count(SoundKeys::Overtaken), 1u) << "places change hands";
    const int placeSounds =
        static_cast<int>(h.plays.count(SoundKeys::Result1st) + h.plays.count(SoundKeys::Result2nd) +
                         h.plays.count(SoundKeys::Result3rd) + h.plays.count(SoundKeys::ResultLose));
    EXPECT_EQ(placeSounds, 1) << "the result screen sounds the place once";
    EXPECT_TRUE(h.musicLooped) << "the Forest's loop plays under the race";
    EXPECT_TRUE(h.musicDuckedAtTheEnd) << "and sinks under the results";

    // Every leap sounds, each at its own pitch; every aim came before one.
    const int leaps = h.plays.count(SoundKeys::Jump) ? h.plays.at(SoundKeys::Jump) : 0;
    EXPECT_GE(leaps, 6);
    EXPECT_GE(static_cast<int>(h.pitch.at(SoundKeys::Jump).size()), leaps - 1);
    EXPECT_GE(h.plays.at(SoundKeys::Aim), leaps - 2) << "the nitro's own leaps and the tutorial are not aimed";

    // Light at each take-off, medium at good landings, heavy at the wall, the hole and the
    // line, a tick at each box, and the finish pattern after the line's heavy beat.
    EXPECT_GE(Count(h.buzzes, {20, 40}), leaps);
    EXPECT_GE(Count(h.buzzes, {40, 100}), leaps / 2);
    EXPECT_EQ(Count(h.buzzes, {80, 255}), 3) << "the wall, the hole and the finish";
    EXPECT_EQ(Count(h.buzzes, {10, 40}), 2) << "two boxes";
    ASSERT_GE(h.buzzes.size(), 3u);
    const std::vector<std::pair<int, int>> tail(h.buzzes.end() - 3, h.buzzes.end());
    EXPECT_EQ(tail, (std::vector<std::pair<int, int>>{{80, 255}, {40, 100}, {40, 100}})) << "the finish pattern";
}

TEST_F(RaceFeedback, WithSoundMusicAndVibrationOffTheRaceIsSilentAndStill)
{
    const Heard h = Race(false, false, false);
    EXPECT_TRUE(h.plays.empty()) << h.plays.begin()->first;
    EXPECT_TRUE(h.buzzes.empty());
}

TEST_F(RaceFeedback, EachSettingSilencesOnlyItsOwnChannelOfTheSameRace)
{
    // The same seeded race with everything on, then with one setting off at a time: the
    // setting that is off takes its channel away completely, and the other two are exactly
    // what the full race gave (a setting never changes the race itself).
    const Heard full = Race(true, true, true);
    const auto effects = [](const Heard& h) {
        std::map<std::string, int> out;
        for (const auto& [key, n] : h.plays)
            if (key.rfind("music_", 0) != 0) out[key] = n;
        return out;
    };
    const auto music = [](const Heard& h) {
        int n = 0;
        for (const auto& [key, times] : h.plays)
            if (key.rfind("music_", 0) == 0) n += times;
        return n;
    };
    ASSERT_FALSE(effects(full).empty());
    ASSERT_GT(music(full), 0);
    ASSERT_TRUE(full.musicSounding);
    ASSERT_FALSE(full.buzzes.empty());

    struct Case
    {
        const char* name;
        bool sound, vibration, music;
    };
    for (const Case c : {Case{"sound off", false, true, true}, Case{"vibration off", true, false, true},
                         Case{"music off", true, true, false}}) {
        SCOPED_TRACE(c.name);
        const Heard h = Race(c.sound, c.vibration, c.music);
        if (c.sound)
            EXPECT_EQ(effects(h), effects(full));
        else
            EXPECT_TRUE(effects(h).empty()) << effects(h).begin()->first;
        // (The data folder keeps the last race's settings, so the loop may have started at set-up.)
        EXPECT_EQ(h.musicSounding, c.music);
        if (c.music)
            EXPECT_TRUE(h.musicDuckedAtTheEnd);
        else
            EXPECT_EQ(music(h), 0);
        if (c.vibration)
            EXPECT_EQ(h.buzzes, full.buzzes);
        else
            EXPECT_TRUE(h.buzzes.empty());
    }
}

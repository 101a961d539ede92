// The windowed game sounds through the sound card: run as a player would (a window, the
// autopilot, real time) with OpenAL Soft's wave writer standing in for the speakers, the mix it
// writes is not silent, and there is sound where the player's runner leaps. The race has no
// bots, so no overtaking swish happens to fill the moment of a leap. A binary of its own
// (LR_TESTS_ALONE), so OpenAL reads the wave writer's settings before anything else of the process
// opens it.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "game/app/cli_commands.h"
#include "game/race/character.h"
#include "game/race/gameplay.h"
#include "support/cli_support.h"

namespace
{
/// Notes how far the wave file had got each time the player's runner left the ground.
class LeapProbe : public engine::Component
{
public:
    void Update() override
    {
        const Gameplay* gp = Gameplay::Instance();
        const Character* player = gp ? gp->Player() : nullptr;
        const bool jumping = player && player->GetState() == Character::State::Jumping;
        if (jumping && !wasJumping_) {
            std::error_code ec;
            const auto bytes = std::filesystem::file_size(wavePath, ec);
            if (!ec) leapBytes.push_back(bytes);
        }
        wasJumping_ = jumping;
    }

    static inline std::filesystem::path wavePath;
    static inline std::vector<std::uintmax_t> leapBytes;

private:
    bool wasJumping_ = false;
};

struct Wave
{
    int channels = 0, rate = 0, bits = 0;
    std::size_t dataOffset = 0; ///< bytes from the file's start to the first sample
    std::vector<float> left;    ///< the first channel, -1..1
};

/// A 16-bit PCM wave file (plain or extensible format); channels 0 when it cannot be read.
Wave ReadWave(const std::filesystem::path& path)
{
    Wave w;
    std::ifstream f(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    const auto u16 = [&](std::size_t at) {
        return static_cast<unsigned>(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1])
                                                                                 << 8);
    };
    const auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    if (bytes.size() < 12 || std::string(bytes.data(), 4) != "RIFF" || std::string(bytes.data() + 8, 4) != "WAVE")
        return w;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id(bytes.data() + at, 4);
        const std::size_t size = u32(at + 4);
        if (id == "fmt " && at + 24 <= bytes.size()) {
            w.channels = static_cast<int>(u16(at + 10));
            w.rate = static_cast<int>(u32(at + 12));
            w.bits = static_cast<int>(u16(at + 22));
        } else if (id == "data") {
            w.dataOffset = at + 8;
            const std::size_t frame = static_cast<std::size_t>(w.channels) * 2;
            if (w.bits != 16 || frame == 0) return Wave{};
            const std::size_t end = std::min(bytes.size(), w.dataOffset + size);
            for (std::size_t i = w.dataOffset; i + frame <= end; i += frame)
                w.left.push_back(static_cast<float>(static_cast<int16_t>(u16(i))) / 32768.f);
            return w;
        }
        at += 8 + size + (size & 1);
    }
    return Wave{};
}

float Rms(const std::vector<float>& s, std::size_t from, std::size_t to)
{
    to = std::min(to, s.size());
    if (from >= to) return 0;
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
    return static_cast<float>(std::sqrt(sum / static_cast<double>(to - from)));
}
} // namespace

TEST(SoundOutput, AnAutoplayedRaceInTheWindowSoundsAtTheLeaps)
{
    std::string tmpl = (std::filesystem::temp_directory_path() / "lr_sound_out_XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    const std::filesystem::path dir = tmpl;
    LeapProbe::wavePath = dir / "out.wav";
    {
        std::ofstream conf(dir / "alsoft.conf");
        conf << "[general]\ndrivers = wave\nchannels = stereo\nsample-type = int16\nfrequency = 44100\n"
             << "[wave]\nfile = " << LeapProbe::wavePath.string() << "\n";
    }
    // The shipped content with a level file of one level: walls, no bots.
    const std::filesystem::path assets = dir / "assets";
    std::filesystem::copy(LR_SOURCE_ASSETS, assets, std::filesystem::copy_options::recursive);
    {
        nlohmann::json level = {{"levelName", "Walls"},
                                {"environmentName", "Beach"},
                                {"obstacleList", std::vector<std::string>(6, "WallMedium")},
                                {"botList", nlohmann::json::array()}};
        std::ofstream(assets / "LevelList.json")
            << nlohmann::json{{"levelList", nlohmann::json::array({level})}}.dump(2);
    }
    EnvOverride drivers("ALSOFT_DRIVERS", nullptr); // the tests' silent device would win over the file
    EnvOverride conf("ALSOFT_CONF", (dir / "alsoft.conf").c_str());

    std::vector<std::string> args = {"leapriders", "--assets", assets.string(), "--autoplay",
                                     "--seed",     "3",        "--frames",      "480",
                                     "--window",   "270x480",  "--data-dir",    (dir / "data").string()};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    StartupHook probe = [](engine::World& w) {
        engine::SceneObject& o = w.CreateObject("LeapProbe");
        o.AddComponent<LeapProbe>();
        w.DontDestroyOnLoad(o);
    };
    ASSERT_EQ(RunLeapRidersWith(static_cast<int>(argv.size()), argv.data(), {probe}), 0);

    const Wave wave = ReadWave(LeapProbe::wavePath);
    ASSERT_EQ(wave.channels, 2) << "the wave writer wrote " << LeapProbe::wavePath;
    ASSERT_GT(wave.rate, 0);
    const auto seconds = [&](double s) { return static_cast<std::size_t>(s * wave.rate); };
    ASSERT_GT(wave.left.size(), seconds(3)) << "the mix covers the run";
    float peak = 0;
    for (float v : wave.left) peak = std::max(peak, std::abs(v));
    EXPECT_GT(peak, 0.1f) << "the mix is not silent";

    ASSERT_FALSE(LeapProbe::leapBytes.empty()) << "the autopilot leapt within the run";
    for (std::uintmax_t bytes : LeapProbe::leapBytes) {
        // Where the writer was at the take-off: the leap's sound is mixed into what it writes next
        // (the aim's tick ended before the release, the landing comes a second later).
        const std::size_t at = (bytes - std::min<std::uintmax_t>(bytes, wave.dataOffset)) / 4;
        SCOPED_TRACE(::testing::Message() << "leap at " << static_cast<double>(at) / wave.rate << " s");
        EXPECT_GT(Rms(wave.left, at, at + seconds(0.3)), 0.02f);
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

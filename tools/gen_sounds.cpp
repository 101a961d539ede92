// gen_sounds: synthesises the game's sound effects and writes them as WAV files (mono, 22.05 kHz,
// 16-bit), so every clip in assets/Audio/ can be rebuilt from this file alone.
//
//   gen_sounds [OUT_DIR]       (default: assets/Audio)
//
// The output is the same on every run: noise comes from a fixed-seed generator.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace
{
constexpr int kRate = 22050; ///< frames per second
constexpr double kTau = 6.283185307179586;

enum class Wave
{
    Sine,
    Triangle,
    Square,
    Saw
};

/// One cycle of the wave at phase 0..1, in -1..1.
double Osc(Wave w, double phase)
{
    phase -= std::floor(phase);
    switch (w) {
    case Wave::Sine: return std::sin(kTau * phase);
    case Wave::Triangle: return 1 - 4 * std::abs(phase - 0.5);
    case Wave::Square: return phase < 0.5 ? 0.8 : -0.8; // squares sound louder; tamed a little
    case Wave::Saw: return 2 * phase - 1;
    }
    return 0;
}

/// Deterministic white noise in -1..1 (xorshift32).
class Noise
{
public:
    explicit Noise(uint32_t seed) : s_(seed ? seed : 1) {}
    double Next()
    {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return static_cast<double>(s_) / 2147483647.5 - 1.0;
    }

private:
    uint32_t s_;
};

/// Chamberlin state-variable filter: band-pass and low-pass outputs of one input sample.
class SvFilter
{
public:
    void Set(double cutoffHz, double q)
    {
        f_ = 2 * std::sin(kTau / 2 * std::min(cutoffHz, kRate / 6.0) / kRate);
        damp_ = 1 / q;
    }
    void Step(double in)
    {
        low_ += f_ * band_;
        const double high = in - low_ - damp_ * band_;
        band_ += f_ * high;
    }
    double Low() const { return low_; }
    double Band() const { return band_; }

private:
    double f_ = 0.1, damp_ = 1, low_ = 0, band_ = 0;
};

/// Attack-then-exponential-decay envelope at time t (seconds).
double Env(double t, double attack, double decay)
{
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

using Samples = std::vector<double>;

Samples Silence(double seconds) { return Samples(static_cast<std::size_t>(seconds * kRate), 0.0); }

/// A tone gliding from f0 to f1 (exponentially) with an envelope, added into out at start.
void AddTone(Samples& out, double start, double length, Wave w, double f0, double f1, double gain,
             const std::function<double(double)>& env)
{
    double phase = 0;
    const std::size_t first = static_cast<std::size_t>(start * kRate);
    const std::size_t n = static_cast<std::size_t>(length * kRate);
    for (std::size_t i = 0; i < n && first + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double f = f0 * std::pow(f1 / f0, t / length);
        phase += f / kRate;
        out[first + i] += gain * env(t) * Osc(w, phase);
    }
}

/// Scales to the peak level and fades the last few milliseconds so the end never clicks.
void Finish(Samples& s, double peak)
{
    double max = 0;
    for (double v : s) max = std::max(max, std::abs(v));
    if (max > 0)
        for (double& v : s) v *= peak / max;
    const std::size_t fade = std::min<std::size_t>(s.size(), kRate / 200); // 5 ms
    for (std::size_t i = 0; i < fade; ++i) s[s.size() - 1 - i] *= static_cast<double>(i) / fade;
}

// ---- The clips -------------------------------------------------------------------------

/// The race is won: a rising major arpeggio that rings out as a chord.
Samples Success()
{
    Samples s = Silence(1.1);
    const double notes[] = {523.25, 659.25, 783.99, 1046.5}; // C5 E5 G5 C6
    for (int i = 0; i < 4; ++i) {
        const double at = 0.09 * i;
        const double ring = i == 3 ? 0.45 : 0.3;
        auto env = [ring](double t) { return Env(t, 0.005, ring); };
        AddTone(s, at, 1.1 - at, Wave::Triangle, notes[i], notes[i], 0.6, env);
        AddTone(s, at, 1.1 - at, Wave::Square, notes[i] * 2, notes[i] * 2, 0.08, env); // sparkle
    }
    Finish(s, 0.8);
    return s;
}

/// A runner leaps: a quick upward sweep.
Samples Jump()
{
    Samples s = Silence(0.2);
    auto env = [](double t) { return Env(t, 0.01, 0.08); };
    AddTone(s, 0, 0.2, Wave::Square, 260, 720, 0.5, env);
    AddTone(s, 0, 0.2, Wave::Sine, 130, 360, 0.5, env);
    Finish(s, 0.7);
    return s;
}

/// A runner touches down: a soft, low thump with a puff of dust.
Samples Land()
{
    Samples s = Silence(0.16);
    AddTone(s, 0, 0.16, Wave::Sine, 140, 45, 1.0, [](double t) { return Env(t, 0.003, 0.04); });
    Noise noise(7);
    SvFilter lp;
    lp.Set(900, 0.7);
    for (std::size_t i = 0; i < s.size(); ++i) {
        lp.Step(noise.Next());
        s[i] += 0.5 * Env(static_cast<double>(i) / kRate, 0.002, 0.025) * lp.Low();
    }
    Finish(s, 0.75);
    return s;
}

/// A runner hits an obstacle: a crunchy noise burst over a falling buzz.
Samples Hit()
{
    Samples s = Silence(0.32);
    AddTone(s, 0, 0.32, Wave::Saw, 180, 55, 0.45, [](double t) { return Env(t, 0.002, 0.09); });
    Noise noise(1234);
    SvFilter bp;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        bp.Set(2400 * std::exp(-t * 8) + 300, 1.2);
        bp.Step(noise.Next());
        s[i] += 0.9 * Env(t, 0.001, 0.06) * bp.Band();
    }
    Finish(s, 0.8);
    return s;
}

/// A power-up box is taken: two bright rising notes.
Samples Pickup()
{
    Samples s = Silence(0.26);
    auto env = [](double t) { return Env(t, 0.004, 0.07); };
    AddTone(s, 0.0, 0.09, Wave::Square, 987.77, 987.77, 0.35, env);  // B5
    AddTone(s, 0.07, 0.19, Wave::Square, 1318.5, 1318.5, 0.35, env); // E6
    AddTone(s, 0.07, 0.19, Wave::Sine, 2637.0, 2637.0, 0.15, env);
    Finish(s, 0.7);
    return s;
}

/// A button is pressed: a short, dry tick.
Samples Click()
{
    Samples s = Silence(0.045);
    AddTone(s, 0, 0.045, Wave::Sine, 2200, 1400, 1.0, [](double t) { return Env(t, 0.0008, 0.008); });
    Noise noise(99);
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] += 0.25 * Env(static_cast<double>(i) / kRate, 0.0005, 0.003) * noise.Next();
    Finish(s, 0.6);
    return s;
}

/// A nitro boost starts: a rising whoosh with an engine growl underneath.
Samples Nitro()
{
    Samples s = Silence(0.75);
    const double length = 0.75;
    auto swell = [length](double t) { return std::sin(kTau / 2 * std::min(t / length, 1.0)) * Env(t, 0.05, 0.5); };
    AddTone(s, 0, length, Wave::Saw, 70, 160, 0.35, swell);
    Noise noise(4242);
    SvFilter bp;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        bp.Set(400 * std::pow(12.0, t / length), 2.5);
        bp.Step(noise.Next());
        s[i] += 1.2 * swell(t) * bp.Band();
    }
    Finish(s, 0.8);
    return s;
}

// ---- Output ----------------------------------------------------------------------------

void Put16(std::ofstream& f, uint16_t v)
{
    const char b[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
    f.write(b, 2);
}
void Put32(std::ofstream& f, uint32_t v)
{
    for (int i = 0; i < 4; ++i) f.put(static_cast<char>((v >> (8 * i)) & 0xFF));
}

bool WriteWav(const std::filesystem::path& path, const Samples& s)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    const uint32_t dataBytes = static_cast<uint32_t>(s.size() * 2);
    f.write("RIFF", 4);
    Put32(f, 36 + dataBytes);
    f.write("WAVEfmt ", 8);
    Put32(f, 16);
    Put16(f, 1); // PCM
    Put16(f, 1); // mono
    Put32(f, kRate);
    Put32(f, kRate * 2);
    Put16(f, 2);
    Put16(f, 16);
    f.write("data", 4);
    Put32(f, dataBytes);
    for (double v : s) {
        const long q = std::lround(std::clamp(v, -1.0, 1.0) * 32767.0);
        Put16(f, static_cast<uint16_t>(static_cast<int16_t>(q)));
    }
    return static_cast<bool>(f);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc > 2 || (argc == 2 && (std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help"))) {
        std::fprintf(stderr, "usage: gen_sounds [OUT_DIR]   (default: assets/Audio)\n");
        return argc > 2 ? 2 : 0;
    }
    const std::filesystem::path out = argc == 2 ? argv[1] : "assets/Audio";
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    if (!std::filesystem::is_directory(out, ec)) {
        std::fprintf(stderr, "gen_sounds: cannot make the folder %s\n", out.c_str());
        return 1;
    }
    struct Clip
    {
        const char* key;
        Samples (*make)();
    };
    const Clip clips[] = {{"success", Success}, {"jump", Jump},   {"land", Land},  {"hit", Hit},
                          {"pickup", Pickup},   {"click", Click}, {"nitro", Nitro}};
    int failed = 0;
    for (const Clip& c : clips) {
        const Samples s = c.make();
        const std::filesystem::path file = out / (std::string(c.key) + ".wav");
        if (WriteWav(file, s)) {
            std::printf("%s  %.3f s\n", file.c_str(), static_cast<double>(s.size()) / kRate);
        } else {
            std::fprintf(stderr, "gen_sounds: cannot write %s\n", file.c_str());
            ++failed;
        }
    }
    return failed ? 1 : 0;
}

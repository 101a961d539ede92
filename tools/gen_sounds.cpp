// gen_sounds: synthesises the game's sound effects and music loops and writes them as WAV files (mono, 22.05 kHz,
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

/// The player starts to aim: a soft, short tick that rises.
Samples Aim()
{
    Samples s = Silence(0.08);
    AddTone(s, 0, 0.08, Wave::Sine, 620, 940, 1.0, [](double t) { return Env(t, 0.004, 0.025); });
    AddTone(s, 0, 0.08, Wave::Triangle, 1240, 1880, 0.2, [](double t) { return Env(t, 0.002, 0.012); });
    Finish(s, 0.45);
    return s;
}

/// A high jump takes off: a spring's boing that climbs, with a rushing lift of air.
Samples HighJump()
{
    const double length = 0.7;
    Samples s = Silence(length);
    double phase = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double wobble = 1 + 0.06 * std::sin(kTau * 14 * t) * std::exp(-t * 4);
        const double f = 180 * std::pow(6.0, t / length) * wobble;
        phase += f / kRate;
        s[i] += 0.7 * Env(t, 0.01, 0.28) * (0.7 * Osc(Wave::Triangle, phase) + 0.3 * Osc(Wave::Square, phase));
    }
    Noise noise(515);
    SvFilter bp;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        bp.Set(500 * std::pow(10.0, t / length), 1.8);
        bp.Step(noise.Next());
        s[i] += 0.9 * std::sin(kTau / 2 * t / length) * bp.Band();
    }
    Finish(s, 0.8);
    return s;
}

/// A runner drops into a hole: a slide whistle falling away, then a dull bump far below.
Samples Fall()
{
    Samples s = Silence(0.8);
    double phase = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        if (t > 0.6) break;
        const double f = 1300 * std::pow(0.14, t / 0.6) * (1 + 0.015 * std::sin(kTau * 9 * t));
        phase += f / kRate;
        const double env = std::min(t / 0.01, 1.0) * (t > 0.5 ? (0.6 - t) / 0.1 : 1.0);
        s[i] += 0.6 * env * Osc(Wave::Triangle, phase);
    }
    AddTone(s, 0.6, 0.2, Wave::Sine, 110, 45, 0.9, [](double t) { return Env(t, 0.003, 0.05); });
    Finish(s, 0.75);
    return s;
}

/// A wall or crates burst apart: a hard crack, then splinters rattling down.
Samples Burst()
{
    Samples s = Silence(0.55);
    AddTone(s, 0, 0.25, Wave::Sine, 120, 40, 1.0, [](double t) { return Env(t, 0.002, 0.06); });
    Noise noise(8080);
    SvFilter bp;
    bp.Set(1800, 0.9);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        bp.Step(noise.Next());
        s[i] += 1.1 * Env(t, 0.001, 0.05) * bp.Band();
    }
    // Splinters: short ticks of filtered noise, closer together and softer as they settle.
    const double at[] = {0.07, 0.12, 0.16, 0.21, 0.25, 0.3, 0.33, 0.38, 0.43};
    for (int k = 0; k < 9; ++k) {
        SvFilter tick;
        tick.Set(2500 + 400 * (k % 3), 3);
        const std::size_t first = static_cast<std::size_t>(at[k] * kRate);
        for (std::size_t i = 0; i < static_cast<std::size_t>(0.03 * kRate) && first + i < s.size(); ++i) {
            tick.Step(noise.Next());
            s[first + i] += 0.5 * (1 - 0.08 * k) * Env(static_cast<double>(i) / kRate, 0.0005, 0.006) * tick.Band();
        }
    }
    Finish(s, 0.8);
    return s;
}

/// The nitro boost runs out: the whoosh winding down.
Samples NitroEnd()
{
    const double length = 0.55;
    Samples s = Silence(length);
    auto fade = [length](double t) { return std::min(t / 0.02, 1.0) * std::pow(1 - std::min(t / length, 1.0), 1.5); };
    AddTone(s, 0, length, Wave::Saw, 150, 60, 0.3, fade);
    Noise noise(2424);
    SvFilter bp;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        bp.Set(3500 * std::pow(0.1, t / length), 2.5);
        bp.Step(noise.Next());
        s[i] += 1.1 * fade(t) * bp.Band();
    }
    Finish(s, 0.65);
    return s;
}

/// A swish of air past the ear, rising (the player overtakes) or falling (a bot goes by).
Samples Swish(bool rising)
{
    const double length = rising ? 0.24 : 0.3;
    Samples s = Silence(length);
    Noise noise(rising ? 31 : 37);
    SvFilter bp;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double u = t / length;
        bp.Set(rising ? 700 * std::pow(6.0, u) : 3200 * std::pow(0.2, u), 3);
        bp.Step(noise.Next());
        s[i] += std::sin(kTau / 2 * u) * bp.Band();
    }
    if (rising)
        AddTone(s, 0.1, 0.14, Wave::Sine, 1568, 1568, 0.25, [](double t) { return Env(t, 0.003, 0.05); }); // G6 ping
    else
        AddTone(s, 0.08, 0.22, Wave::Triangle, 330, 250, 0.3, [](double t) { return Env(t, 0.01, 0.08); });
    Finish(s, rising ? 0.6 : 0.5);
    return s;
}

/// A brass-like note: a square and a saw through an opening low-pass, with a little vibrato.
void AddBrass(Samples& out, double start, double length, double f, double gain)
{
    const std::size_t first = static_cast<std::size_t>(start * kRate);
    const std::size_t n = static_cast<std::size_t>(length * kRate);
    SvFilter lp;
    double phase = 0;
    for (std::size_t i = 0; i < n && first + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double vib = 1 + 0.006 * std::sin(kTau * 5.5 * t) * std::min(t / 0.3, 1.0);
        phase += f * vib / kRate;
        lp.Set(f * (1.5 + 5 * std::min(t / 0.05, 1.0)), 0.9);
        lp.Step(0.6 * Osc(Wave::Saw, phase) + 0.4 * Osc(Wave::Square, phase));
        const double release = std::min(1.0, (length - t) / 0.06);
        out[first + i] += gain * std::min(t / 0.015, 1.0) * std::max(release, 0.0) * lp.Low();
    }
}

/// First place on the result: a short fanfare that lands on a ringing major chord.
Samples Result1st()
{
    Samples s = Silence(1.9);
    const double n[] = {392.0, 523.25, 659.25, 783.99}; // G4 C5 E5 G5
    AddBrass(s, 0.0, 0.14, n[0], 0.5);
    AddBrass(s, 0.15, 0.14, n[1], 0.5);
    AddBrass(s, 0.3, 0.14, n[2], 0.5);
    AddBrass(s, 0.45, 1.4, n[3], 0.45);
    AddBrass(s, 0.45, 1.4, n[2], 0.3);
    AddBrass(s, 0.45, 1.4, n[1], 0.3);
    for (int k = 0; k < 6; ++k) // sparkle over the chord
        AddTone(s, 0.5 + 0.11 * k, 0.3, Wave::Sine, 2093.0 * (k % 2 ? 1.25 : 1.0), 2093.0 * (k % 2 ? 1.25 : 1.0), 0.12,
                [](double t) { return Env(t, 0.002, 0.08); });
    Finish(s, 0.85);
    return s;
}

/// Second or third on the result: a warm two- or three-note rise, smaller than the win's.
Samples ResultPodium(int place)
{
    Samples s = Silence(1.2);
    const double second[] = {392.0, 493.88, 587.33}; // G4 B4 D5
    const double third[] = {349.23, 440.0};          // F4 A4
    const double* notes = place == 2 ? second : third;
    const int count = place == 2 ? 3 : 2;
    for (int i = 0; i < count; ++i) {
        const double at = 0.16 * i;
        const bool last = i == count - 1;
        auto env = [last](double t) { return Env(t, 0.006, last ? 0.4 : 0.14); };
        AddTone(s, at, 1.2 - at, Wave::Triangle, notes[i], notes[i], 0.6, env);
        AddTone(s, at, 1.2 - at, Wave::Sine, notes[i] * 2, notes[i] * 2, 0.2, env);
    }
    Finish(s, 0.75);
    return s;
}

/// Fourth place or worse: a sad trombone, four notes sliding down with a wobble on the last.
Samples ResultLose()
{
    Samples s = Silence(1.8);
    const double n[] = {392.0, 369.99, 349.23, 329.63}; // G4 F#4 F4 E4
    AddBrass(s, 0.0, 0.3, n[0] / 2, 0.5);
    AddBrass(s, 0.32, 0.3, n[1] / 2, 0.5);
    AddBrass(s, 0.64, 0.3, n[2] / 2, 0.5);
    // The last one drags and wobbles.
    const std::size_t first = static_cast<std::size_t>(0.96 * kRate);
    SvFilter lp;
    double phase = 0;
    for (std::size_t i = 0; first + i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double f = n[3] / 2 * (1 - 0.04 * t) * (1 + 0.025 * std::sin(kTau * 6 * t) * std::min(t / 0.15, 1.0));
        phase += f / kRate;
        lp.Set(f * 4, 0.9);
        lp.Step(0.6 * Osc(Wave::Saw, phase) + 0.4 * Osc(Wave::Square, phase));
        s[first + i] += 0.5 * std::min(t / 0.02, 1.0) * std::max(0.0, 1 - t / 0.8) * lp.Low();
    }
    Finish(s, 0.75);
    return s;
}

/// A dialog opens (a bright pop upward) or closes (the same, downward).
Samples Popup(bool opening)
{
    Samples s = Silence(0.13);
    const double f0 = opening ? 520 : 880, f1 = opening ? 980 : 470;
    AddTone(s, 0, 0.13, Wave::Sine, f0, f1, 1.0, [](double t) { return Env(t, 0.003, 0.04); });
    AddTone(s, 0, 0.13, Wave::Triangle, f0 * 2, f1 * 2, 0.15, [](double t) { return Env(t, 0.002, 0.02); });
    Finish(s, 0.5);
    return s;
}

// ---- Music loops -----------------------------------------------------------------------
//
// One loop per theme, a whole number of bars long. Notes that ring past the end are folded
// back onto the start, so the loop repeats without a seam.

/// Equal-tempered frequency of a MIDI note number (69 = A4 = 440 Hz).
double Midi(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

struct Song
{
    double bpm;
    int bars;    ///< of four beats
    Samples mix; ///< the loop, plus room for the tails that fold back
    double Beat() const { return 60.0 / bpm; }
    double Length() const { return bars * 4 * Beat(); }
};

Song NewSong(double bpm, int bars)
{
    Song song{bpm, bars, {}};
    song.mix = Silence(song.Length() + 2.0);
    return song;
}

/// A plucked note (marimba, guitar, bass): a wave with a quick decay.
void Pluck(Song& song, double beat, double beats, int note, Wave w, double gain, double decay)
{
    const double len = std::max(beats * song.Beat(), decay * 3);
    AddTone(song.mix, beat * song.Beat(), len, w, Midi(note), Midi(note), gain,
            [decay](double t) { return Env(t, 0.004, decay); });
}

/// A held note (flute, pad): soft attack, steady, soft release; vibrato when asked.
void Hold(Song& song, double beat, double beats, int note, Wave w, double gain, double vibrato = 0)
{
    const double start = beat * song.Beat(), length = beats * song.Beat();
    const std::size_t first = static_cast<std::size_t>(start * kRate);
    const std::size_t n = static_cast<std::size_t>((length + 0.1) * kRate);
    double phase = 0;
    for (std::size_t i = 0; i < n && first + i < song.mix.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double f = Midi(note) * (1 + vibrato * std::sin(kTau * 5 * t) * std::min(t / 0.25, 1.0));
        phase += f / kRate;
        const double env = std::min(t / 0.05, 1.0) * std::clamp((length + 0.1 - t) / 0.1, 0.0, 1.0);
        song.mix[first + i] += gain * env * Osc(w, phase);
    }
}

/// Percussion from noise: a kick (low sine drop), a snare or clap (mid noise), a shaker (high noise).
enum class Drum
{
    Kick,
    Snare,
    Shaker
};

void Strike(Song& song, double beat, Drum d, double gain, Noise& noise)
{
    const double start = beat * song.Beat();
    if (d == Drum::Kick) {
        AddTone(song.mix, start, 0.18, Wave::Sine, 120, 45, gain, [](double t) { return Env(t, 0.002, 0.06); });
        return;
    }
    SvFilter f;
    f.Set(d == Drum::Snare ? 1800 : 7000, d == Drum::Snare ? 0.8 : 1.5);
    const double decay = d == Drum::Snare ? 0.05 : 0.02;
    const std::size_t first = static_cast<std::size_t>(start * kRate);
    for (std::size_t i = 0; i < static_cast<std::size_t>(0.2 * kRate) && first + i < song.mix.size(); ++i) {
        f.Step(noise.Next());
        song.mix[first + i] += gain * Env(static_cast<double>(i) / kRate, 0.001, decay) * f.Band();
    }
}

/// The finished loop: tails folded onto the start, brought to one loudness for every theme
/// (an RMS of 0.1) without passing the peak.
Samples Close(Song& song, double peak)
{
    const std::size_t n = static_cast<std::size_t>(song.Length() * kRate);
    Samples loop(song.mix.begin(), song.mix.begin() + static_cast<std::ptrdiff_t>(n));
    for (std::size_t i = n; i < song.mix.size(); ++i) loop[(i - n) % n] += song.mix[i];
    double max = 0, sum = 0;
    for (double v : loop) {
        max = std::max(max, std::abs(v));
        sum += v * v;
    }
    const double rms = std::sqrt(sum / static_cast<double>(n));
    if (max > 0 && rms > 0) {
        const double gain = std::min(peak / max, 0.1 / rms);
        for (double& v : loop) v *= gain;
    }
    return loop;
}

/// Wild West Town: a loping boom-chick in A minor, a twangy plucked tune, a shaker on the offbeats.
Samples MusicWildWest()
{
    Song song = NewSong(112, 8);
    Noise noise(1850);
    // Am Am Dm E | Am G F E: root on the beat, chord on the offbeat.
    const int roots[] = {45, 45, 50, 40, 45, 43, 41, 40};
    const int thirds[] = {3, 3, 3, 4, 3, 4, 4, 4};
    for (int bar = 0; bar < 8; ++bar) {
        const int r = roots[bar];
        for (int b = 0; b < 4; ++b) {
            const double at = bar * 4 + b;
            Pluck(song, at, 0.5, b % 2 ? r + 7 : r, Wave::Triangle, 0.5, 0.18);
            Pluck(song, at + 0.5, 0.25, r + 12, Wave::Square, 0.07, 0.05);
            Pluck(song, at + 0.5, 0.25, r + 12 + thirds[bar], Wave::Square, 0.06, 0.05);
            Strike(song, at + 0.5, Drum::Shaker, 0.18, noise);
            if (b == 0) Strike(song, at, Drum::Kick, 0.45, noise);
        }
    }
    // The tune, two phrases of four bars: (beat, beats, note).
    struct N
    {
        double beat, beats;
        int note;
    };
    const N tune[] = {{0, 1, 69},      {1, 0.5, 72}, {1.5, 0.5, 71}, {2, 1, 69},   {3, 1, 64},     {4, 1.5, 69},
                      {5.5, 0.5, 71},  {6, 2, 72},   {8, 1, 74},     {9, 0.5, 72}, {9.5, 0.5, 71}, {10, 1, 69},
                      {11, 1, 65},     {12, 1, 64},  {13, 1, 68},    {14, 2, 71},  {16, 1, 69},    {17, 0.5, 72},
                      {17.5, 0.5, 74}, {18, 1, 76},  {19, 1, 74},    {20, 1, 74},  {21, 0.5, 72},  {21.5, 0.5, 71},
                      {22, 2, 67},     {24, 1, 65},  {25, 1, 69},    {26, 1, 72},  {27, 1, 69},    {28, 1, 68},
                      {29, 1, 71},     {30, 2, 69}};
    for (const N& n : tune) {
        Pluck(song, n.beat, n.beats, n.note, Wave::Saw, 0.16, 0.22);
        Pluck(song, n.beat, n.beats, n.note + 12, Wave::Triangle, 0.06, 0.12);
    }
    return Close(song, 0.8);
}

/// Beach: a bright marimba figure in C major, a bouncy bass and a light clap on two and four.
Samples MusicBeach()
{
    Song song = NewSong(124, 8);
    Noise noise(1492);
    // C Am F G | C Am Dm G, each bar an arpeggio of eighths.
    const int roots[] = {60, 57, 53, 55, 60, 57, 50, 55};
    const bool minor[] = {false, true, false, false, false, true, true, false};
    for (int bar = 0; bar < 8; ++bar) {
        const int r = roots[bar];
        const int chord[] = {r, r + (minor[bar] ? 3 : 4), r + 7, r + 12};
        const int pattern[] = {0, 1, 2, 3, 2, 1, 2, 1};
        for (int e = 0; e < 8; ++e) {
            const double at = bar * 4 + e * 0.5;
            Pluck(song, at, 0.5, chord[pattern[e]] + 12, Wave::Sine, 0.22, 0.12);
        }
        Pluck(song, bar * 4, 1.5, r - 24, Wave::Triangle, 0.5, 0.25);
        Pluck(song, bar * 4 + 1.5, 0.5, r - 17, Wave::Triangle, 0.35, 0.15);
        Pluck(song, bar * 4 + 2, 1.5, r - 24, Wave::Triangle, 0.45, 0.25);
        Pluck(song, bar * 4 + 3.5, 0.5, r - 12, Wave::Triangle, 0.3, 0.15);
        Strike(song, bar * 4, Drum::Kick, 0.4, noise);
        Strike(song, bar * 4 + 2, Drum::Kick, 0.35, noise);
        Strike(song, bar * 4 + 1, Drum::Snare, 0.22, noise);
        Strike(song, bar * 4 + 3, Drum::Snare, 0.22, noise);
        for (int e = 0; e < 8; ++e) Strike(song, bar * 4 + e * 0.5 + 0.25, Drum::Shaker, 0.08, noise);
    }
    // A steel-drum-ish tune over the second half.
    struct N
    {
        double beat;
        int note;
    };
    const N tune[] = {{16, 76}, {17, 79}, {18, 81},   {19.5, 79}, {20, 76}, {21, 74}, {22, 72}, {24, 74},
                      {25, 77}, {26, 81}, {27.5, 79}, {28, 79},   {29, 77}, {30, 74}, {31, 79}};
    for (const N& n : tune) {
        Pluck(song, n.beat, 1, n.note, Wave::Sine, 0.2, 0.3);
        Pluck(song, n.beat, 1, n.note + 19, Wave::Sine, 0.05, 0.08);
    }
    return Close(song, 0.8);
}

/// Forest: a calm flute over soft pad chords in D dorian, a woodblock ticking quietly.
Samples MusicForest()
{
    Song song = NewSong(96, 8);
    Noise noise(1066);
    // Dm Em | Dm C, twice; pads held a bar.
    const int roots[] = {50, 52, 50, 48, 50, 52, 53, 52};
    const bool minor[] = {true, true, true, false, true, true, false, true};
    for (int bar = 0; bar < 8; ++bar) {
        const int r = roots[bar];
        Hold(song, bar * 4, 4, r, Wave::Triangle, 0.12);
        Hold(song, bar * 4, 4, r + (minor[bar] ? 3 : 4), Wave::Triangle, 0.1);
        Hold(song, bar * 4, 4, r + 7, Wave::Triangle, 0.1);
        Pluck(song, bar * 4, 2, r - 12, Wave::Sine, 0.45, 0.5);
        Pluck(song, bar * 4 + 2.5, 1.5, r - 5, Wave::Sine, 0.3, 0.35);
        for (int b = 0; b < 4; ++b) Strike(song, bar * 4 + b + 0.5, Drum::Shaker, b % 2 ? 0.1 : 0.06, noise);
        Strike(song, bar * 4, Drum::Kick, 0.25, noise);
    }
    struct N
    {
        double beat, beats;
        int note;
    };
    const N tune[] = {{0, 1.5, 74},    {1.5, 0.5, 76}, {2, 2, 77},      {4, 1, 76},  {5, 1, 74},  {6, 2, 71},
                      {8, 1.5, 74},    {9.5, 0.5, 72}, {10, 1, 69},     {11, 1, 72}, {12, 4, 67}, {16, 1.5, 77},
                      {17.5, 0.5, 79}, {18, 2, 81},    {20, 1, 79},     {21, 1, 77}, {22, 2, 76}, {24, 1, 74},
                      {25, 1, 77},     {26, 1.5, 76},  {27.5, 0.5, 72}, {28, 4, 74}};
    for (const N& n : tune) Hold(song, n.beat, n.beats * 0.95, n.note, Wave::Sine, 0.2, 0.008);
    return Close(song, 0.8);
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
    const Clip clips[] = {
        {"success", Success},
        {"jump", Jump},
        {"land", Land},
        {"hit", Hit},
        {"pickup", Pickup},
        {"click", Click},
        {"nitro", Nitro},
        {"aim", Aim},
        {"high_jump", HighJump},
        {"fall", Fall},
        {"burst", Burst},
        {"nitro_end", NitroEnd},
        {"overtake", [] { return Swish(true); }},
        {"overtaken", [] { return Swish(false); }},
        {"result_1st", Result1st},
        {"result_2nd", [] { return ResultPodium(2); }},
        {"result_3rd", [] { return ResultPodium(3); }},
        {"result_lose", ResultLose},
        {"popup_open", [] { return Popup(true); }},
        {"popup_close", [] { return Popup(false); }},
        {"music_wildwest", MusicWildWest},
        {"music_beach", MusicBeach},
        {"music_forest", MusicForest},
    };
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

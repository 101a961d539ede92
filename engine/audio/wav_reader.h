#pragma once
// Reads RIFF/WAVE sound files: PCM 8, 16, 24 and 32 bit, 32-bit float, plain or extensible
// headers, mono or stereo. Samples come out as 16-bit signed, interleaved. Everything in the
// file is bounds-checked; a damaged file yields an error text, never a crash.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine
{
struct WavData
{
    int channels = 0;
    int sampleRate = 0;           ///< frames per second
    int sourceBits = 0;           ///< bits per sample in the file
    bool truncated = false;       ///< the data chunk claimed more bytes than the file holds
    std::vector<int16_t> samples; ///< interleaved, frames * channels
};

/// Parses a whole file held in memory; on failure returns none and sets error.
std::optional<WavData> ReadWav(const uint8_t* data, std::size_t size, std::string& error);
/// Reads and parses a file; on failure returns none and sets error.
std::optional<WavData> ReadWavFile(const std::string& path, std::string& error);
} // namespace engine

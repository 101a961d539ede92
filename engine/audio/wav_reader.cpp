#include "engine/audio/wav_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "engine/core/file_read.h"

namespace engine
{
namespace
{
constexpr uint16_t kFormatPcm = 1, kFormatFloat = 3, kFormatExtensible = 0xFFFE;

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

int16_t Convert(const uint8_t* p, int bits, bool isFloat)
{
    if (isFloat) {
        float f;
        std::memcpy(&f, p, 4);
        if (!std::isfinite(f)) f = 0;
        return static_cast<int16_t>(std::lround(std::clamp(f, -1.f, 1.f) * 32767.f));
    }
    switch (bits) {
    case 8: return static_cast<int16_t>((static_cast<int>(p[0]) - 128) << 8);
    case 16: return static_cast<int16_t>(U16(p));
    case 24: return static_cast<int16_t>(static_cast<int>(p[1]) | (static_cast<int>(static_cast<int8_t>(p[2])) << 8));
    case 32: return static_cast<int16_t>(static_cast<int32_t>(U32(p)) >> 16);
    }
    return 0;
}
} // namespace

std::optional<WavData> ReadWav(const uint8_t* data, std::size_t size, std::string& error)
{
    if (!data || size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) {
        error = "not a RIFF/WAVE file";
        return std::nullopt;
    }
    uint16_t format = 0, channels = 0, bits = 0, blockAlign = 0;
    uint32_t rate = 0;
    bool haveFormat = false;
    const uint8_t* pcm = nullptr;
    std::size_t pcmBytes = 0;
    bool truncated = false;

    std::size_t pos = 12;
    while (pos + 8 <= size) {
        const uint8_t* chunk = data + pos;
        const uint32_t chunkSize = U32(chunk + 4);
        const std::size_t bodyStart = pos + 8;
        const std::size_t available = size - bodyStart;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (chunkSize < 16 || available < 16) {
                error = "format chunk too short";
                return std::nullopt;
            }
            const uint8_t* f = data + bodyStart;
            format = U16(f);
            channels = U16(f + 2);
            rate = U32(f + 4);
            blockAlign = U16(f + 12);
            bits = U16(f + 14);
            if (format == kFormatExtensible) {
                if (chunkSize < 40 || available < 40) {
                    error = "extensible format chunk too short";
                    return std::nullopt;
                }
                format = U16(f + 24); // first two bytes of the sub-format GUID
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            pcm = data + bodyStart;
            pcmBytes = chunkSize;
            if (pcmBytes > available) {
                pcmBytes = available;
                truncated = true;
            }
            if (haveFormat) break;
        }
        const std::size_t next = bodyStart + static_cast<std::size_t>(chunkSize) + (chunkSize & 1u); // padded to even
        if (next <= pos || next > size) break;
        pos = next;
    }

    if (!haveFormat) {
        error = "no format chunk";
        return std::nullopt;
    }
    if (!pcm) {
        error = "no data chunk";
        return std::nullopt;
    }
    const bool isFloat = format == kFormatFloat;
    if (format != kFormatPcm && !isFloat) {
        error = "unsupported encoding " + std::to_string(format) + " (PCM or float only)";
        return std::nullopt;
    }
    if ((isFloat && bits != 32) || (!isFloat && bits != 8 && bits != 16 && bits != 24 && bits != 32)) {
        error = "unsupported sample size " + std::to_string(bits) + " bits";
        return std::nullopt;
    }
    if (channels < 1 || channels > 2) {
        error = "unsupported channel count " + std::to_string(channels) + " (mono or stereo)";
        return std::nullopt;
    }
    if (rate < 1000 || rate > 384000) {
        error = "implausible sample rate " + std::to_string(rate);
        return std::nullopt;
    }
    const std::size_t bytesPerSample = bits / 8u;
    const std::size_t frameBytes = bytesPerSample * channels;
    if (blockAlign != 0 && blockAlign != frameBytes) {
        error = "block size " + std::to_string(blockAlign) + " does not match the sample format";
        return std::nullopt;
    }

    WavData out;
    out.channels = channels;
    out.sampleRate = static_cast<int>(rate);
    out.sourceBits = bits;
    out.truncated = truncated || pcmBytes % frameBytes != 0;
    const std::size_t frames = pcmBytes / frameBytes;
    out.samples.resize(frames * channels);
    for (std::size_t i = 0; i < out.samples.size(); ++i)
        out.samples[i] = Convert(pcm + i * bytesPerSample, bits, isFloat);
    return out;
}

std::optional<WavData> ReadWavFile(const std::string& path, std::string& error)
{
    const FileRead file = ReadFileLimited(path, FileLimits::kSound);
    if (!file) {
        error = file.error;
        return std::nullopt;
    }
    return ReadWav(reinterpret_cast<const uint8_t*>(file.bytes.data()), file.bytes.size(), error);
}
} // namespace engine

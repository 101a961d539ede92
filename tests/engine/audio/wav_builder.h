#pragma once
// Builds WAV files in memory for the audio tests.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace wavtest
{
inline void Put16(std::vector<uint8_t>& b, uint16_t v)
{
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
inline void Put32(std::vector<uint8_t>& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
inline void PutTag(std::vector<uint8_t>& b, const char* t) { b.insert(b.end(), t, t + 4); }

struct Format
{
    uint16_t format = 1; ///< 1 PCM, 3 float, 0xFFFE extensible
    uint16_t subFormat = 1;
    uint16_t channels = 1;
    uint32_t rate = 8000;
    uint16_t bits = 16;
    std::vector<uint8_t> pcm;     ///< the data chunk's bytes
    uint32_t claimedDataSize = 0; ///< 0: the real size
    bool oddChunkFirst = false;   ///< a LIST chunk of odd size before "fmt "
};

inline std::vector<uint8_t> Build(const Format& s)
{
    std::vector<uint8_t> b;
    PutTag(b, "RIFF");
    Put32(b, 0); // patched below
    PutTag(b, "WAVE");
    if (s.oddChunkFirst) {
        PutTag(b, "LIST");
        Put32(b, 3);
        b.insert(b.end(), {'a', 'b', 'c', 0}); // 3 bytes + pad
    }
    PutTag(b, "fmt ");
    const bool ext = s.format == 0xFFFE;
    Put32(b, ext ? 40 : 16);
    Put16(b, s.format);
    Put16(b, s.channels);
    Put32(b, s.rate);
    Put32(b, s.rate * s.channels * s.bits / 8);
    Put16(b, static_cast<uint16_t>(s.channels * s.bits / 8));
    Put16(b, s.bits);
    if (ext) {
        Put16(b, 22);
        Put16(b, s.bits);
        Put32(b, 0);
        Put16(b, s.subFormat);
        b.insert(b.end(), 14, 0);
    }
    PutTag(b, "data");
    Put32(b, s.claimedDataSize ? s.claimedDataSize : static_cast<uint32_t>(s.pcm.size()));
    b.insert(b.end(), s.pcm.begin(), s.pcm.end());
    const uint32_t riff = static_cast<uint32_t>(b.size() - 8);
    std::memcpy(b.data() + 4, &riff, 4);
    return b;
}

/// Mono 16-bit PCM of `frames` frames of a constant value.
inline std::vector<uint8_t> Mono16(uint32_t rate, uint32_t frames, int16_t value = 1000)
{
    Format s;
    s.rate = rate;
    for (uint32_t i = 0; i < frames; ++i) Put16(s.pcm, static_cast<uint16_t>(value));
    return Build(s);
}
} // namespace wavtest

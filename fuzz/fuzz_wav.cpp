// Sound files from anywhere: the WAV reader must never read outside the bytes it is given, and
// what it accepts is a sound the mixer can play: mono or stereo, a plausible rate, whole frames.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/audio/wav_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string error;
    const auto wav = engine::ReadWav(data, size, error);
    if (!wav) {
        if (error.empty()) std::abort(); // a refusal always says why
        return 0;
    }
    if (wav->channels < 1 || wav->channels > 2) std::abort();
    if (wav->sampleRate < 1000 || wav->sampleRate > 384000) std::abort();
    if (wav->samples.size() % static_cast<std::size_t>(wav->channels) != 0) std::abort();
    // Every sample came out of the file: at least one byte of it per sample.
    if (wav->samples.size() > size) std::abort();
    return 0;
}

#include "engine/audio/audio_clip.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/audio/wav_reader.h"
#include "engine/core/app_paths.h"
#include "engine/core/file_read.h"
#include "engine/core/log.h"

namespace engine
{
namespace
{
bool EndsWith(const std::string& s, const char* suffix)
{
    const std::size_t n = std::char_traits<char>::length(suffix);
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

std::string BaseName(const std::string& path)
{
    std::string name = std::filesystem::path(path).stem().string();
    return name.empty() ? path : name;
}

std::shared_ptr<AudioClip> LoadOgg(const std::string& path)
{
    const FileRead file = ReadFileLimited(path, FileLimits::kSound);
    if (!file) {
        Log::Errorf("audio clip '{}': {}", path, file.error);
        return nullptr;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(file.bytes.data());
    int channels = 0, rate = 0;
    short* out = nullptr;
    const int frames = file.bytes.empty() ? -1
                                          : stb_vorbis_decode_memory(bytes, static_cast<int>(file.bytes.size()),
                                                                     &channels, &rate, &out);
    if (frames < 0 || !out || channels < 1 || channels > 2 || rate < 1000) {
        std::free(out);
        Log::Errorf("audio clip '{}': not a readable Ogg Vorbis file (mono or stereo)", path);
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>(BaseName(path), 0, channels, rate);
    clip->SetData(
        std::vector<int16_t>(out, out + static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels)));
    std::free(out);
    return clip;
}
} // namespace

AudioClip::AudioClip(std::string name, int frames, int channels, int frequency)
    : name_(std::move(name)), channels_(std::clamp(channels, 1, 2)), frequency_(std::max(frequency, 1)),
      data_(static_cast<std::size_t>(std::max(frames, 0)) * static_cast<std::size_t>(channels_), 0)
{}

void AudioClip::SetData(std::vector<int16_t> samples)
{
    samples.resize(samples.size() - samples.size() % static_cast<std::size_t>(channels_));
    data_ = std::move(samples);
    ++version_;
}

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::string& path)
{
    if (EndsWith(path, ".ogg")) return LoadOgg(path);
    std::string error;
    auto wav = ReadWavFile(path, error);
    if (!wav) {
        Log::Errorf("audio clip '{}': {}", path, error);
        return nullptr;
    }
    if (wav->truncated) Log::Warningf("audio clip '{}': the sound data is cut short; playing what is there", path);
    auto clip = std::make_shared<AudioClip>(BaseName(path), 0, wav->channels, wav->sampleRate);
    clip->SetData(std::move(wav->samples));
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& assetPath, bool quietIfMissing)
{
    if (assetPath.empty() || assetPath.find("..") != std::string::npos || assetPath[0] == '/') {
        Log::Errorf("audio clip '{}': not a resource path below the assets folder; refused", assetPath);
        return nullptr;
    }
    std::vector<std::string> candidates;
    if (EndsWith(assetPath, ".wav") || EndsWith(assetPath, ".ogg"))
        candidates.push_back(AppPaths::Asset(assetPath));
    else
        candidates = {AppPaths::Asset(assetPath + ".wav"), AppPaths::Asset(assetPath + ".ogg")};
    for (const std::string& file : candidates) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) continue;
        auto clip = LoadFile(file);
        if (clip) clip->resourcePath_ = assetPath;
        return clip;
    }
    if (!quietIfMissing) Log::Warningf("audio clip '{}': no file at '{}'", assetPath, candidates.front());
    return nullptr;
}
} // namespace engine

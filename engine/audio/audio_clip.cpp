#include "engine/audio/audio_clip.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <utility>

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

std::shared_ptr<AudioClip> DecodeOgg(const std::string& path, std::string& error)
{
    const FileRead file = ReadFileLimited(path, FileLimits::kSound);
    if (!file) {
        error = file.error;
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
        error = "not a readable Ogg Vorbis file (mono or stereo)";
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>(BaseName(path), 0, channels, rate);
    clip->SetData(
        std::vector<int16_t>(out, out + static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels)));
    std::free(out);
    return clip;
}
std::shared_ptr<AudioClip> DecodeWav(const std::string& path, std::string& error)
{
    auto wav = ReadWavFile(path, error);
    if (!wav) return nullptr;
    if (wav->truncated) Log::Warningf("audio clip '{}': the sound data is cut short; playing what is there", path);
    auto clip = std::make_shared<AudioClip>(BaseName(path), 0, wav->channels, wav->sampleRate);
    clip->SetData(std::move(wav->samples));
    return clip;
}

std::shared_ptr<AudioClip> Decode(const std::string& path, std::string& error)
{
    return EndsWith(path, ".ogg") ? DecodeOgg(path, error) : DecodeWav(path, error);
}

/// Files that did not decode, by path, with the size and time they had: reported once, and
/// checked again only when the file changes.
class DamagedClips
{
public:
    /// True when path is known damaged as it is now.
    bool Known(const std::string& path)
    {
        std::lock_guard lock(mutex_);
        auto it = files_.find(path);
        return it != files_.end() && it->second == Stamp(path);
    }
    void Note(const std::string& path)
    {
        std::lock_guard lock(mutex_);
        files_[path] = Stamp(path);
    }

private:
    using FileStamp = std::pair<int64_t, int64_t>; ///< size, modification time in ns
    static FileStamp Stamp(const std::string& path)
    {
        struct stat st
        {};
        if (::stat(path.c_str(), &st) != 0) return {-1, -1};
        return {static_cast<int64_t>(st.st_size),
                static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + static_cast<int64_t>(st.st_mtim.tv_nsec)};
    }
    std::mutex mutex_;
    std::map<std::string, FileStamp> files_;
};

DamagedClips& Damaged()
{
    static DamagedClips d;
    return d;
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
    if (Damaged().Known(path)) return nullptr; // named when it was found
    std::string error;
    auto clip = Decode(path, error);
    if (!clip) {
        Log::Errorf("audio clip '{}': {}", path, error);
        Damaged().Note(path);
    }
    return clip;
}

std::vector<std::string> AudioClip::CheckFolder(const std::string& folder, bool log)
{
    std::vector<std::string> files;
    std::error_code ec;
    const std::filesystem::path root(AppPaths::AssetsRoot());
    for (auto it = std::filesystem::recursive_directory_iterator(root / folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().string();
        if (EndsWith(name, ".wav") || EndsWith(name, ".ogg")) files.push_back(name);
    }
    std::sort(files.begin(), files.end());
    std::vector<std::string> problems;
    for (const std::string& file : files) {
        const std::string rel = std::filesystem::path(file).lexically_relative(root).string();
        std::string error;
        if (Damaged().Known(file)) {
            problems.push_back(rel + ": does not decode (reported before)");
            continue;
        }
        if (Decode(file, error)) continue;
        problems.push_back(rel + ": " + error);
        if (log) {
            Log::Errorf("audio clip '{}': {}; it plays as silence", file, error);
            Damaged().Note(file);
        }
    }
    return problems;
}

namespace
{
/// The files a resource path may name: as given, or with ".wav" then ".ogg".
std::vector<std::string> Candidates(const std::string& assetPath)
{
    if (EndsWith(assetPath, ".wav") || EndsWith(assetPath, ".ogg")) return {AppPaths::Asset(assetPath)};
    return {AppPaths::Asset(assetPath + ".wav"), AppPaths::Asset(assetPath + ".ogg")};
}
} // namespace

bool AudioClip::HasFile(const std::string& assetPath)
{
    for (const std::string& file : Candidates(assetPath)) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(file, ec)) return true;
    }
    return false;
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& assetPath, bool quietIfMissing)
{
    if (assetPath.empty() || assetPath.find("..") != std::string::npos || assetPath[0] == '/') {
        Log::Errorf("audio clip '{}': not a resource path below the assets folder; refused", assetPath);
        return nullptr;
    }
    const std::vector<std::string> candidates = Candidates(assetPath);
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

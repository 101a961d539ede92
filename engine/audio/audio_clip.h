#pragma once
// A sound held in memory: 16-bit samples, interleaved, with its channel count and rate. Clips
// are shared (std::shared_ptr) between the players that use them and the device voices that
// sound them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine
{
class AudioClip
{
public:
    /// A silent clip of that many frames (tools and tests fill it with SetData).
    AudioClip(std::string name, int frames, int channels, int frequency);

    /// A clip under the assets root by its resource path ("Audio/success"): tries ".wav" and
    /// ".ogg" when the path has no extension. Missing files log a line unless quietIfMissing;
    /// damaged files always do. None on failure.
    static std::shared_ptr<AudioClip> Load(const std::string& assetPath, bool quietIfMissing = false);
    /// True when a file exists for the resource path (as Load looks for it), readable or not.
    static bool HasFile(const std::string& assetPath);
    /// A WAV or Ogg Vorbis file by its file path; none on failure. A file that does not decode
    /// is logged once: later loads of the same, unchanged file return none without a line.
    static std::shared_ptr<AudioClip> LoadFile(const std::string& path);
    /// Checks every clip file (.wav, .ogg) below the assets folder `folder` ("Audio"), so a
    /// damaged one is named when the content loads, not first when it plays. Each that does not
    /// decode is remembered (see LoadFile) and, with log, logged once. Returns the problems as
    /// "Audio/hit.wav: why", in name order.
    static std::vector<std::string> CheckFolder(const std::string& folder, bool log = true);

    const std::string& Name() const { return name_; }
    /// The resource name it was loaded by ("Audio/success"); empty for other clips.
    const std::string& ResourcePath() const { return resourcePath_; }
    int Channels() const { return channels_; }
    int Frequency() const { return frequency_; }
    /// Frames (samples per channel).
    int Samples() const { return static_cast<int>(data_.size() / static_cast<std::size_t>(channels_)); }
    /// Seconds at pitch 1.
    float Length() const { return static_cast<float>(Samples()) / static_cast<float>(frequency_); }
    const std::vector<int16_t>& Data() const { return data_; }
    /// Replaces the samples (interleaved; the count is rounded down to whole frames).
    void SetData(std::vector<int16_t> samples);
    /// Bumped by SetData, so a device re-uploads its buffer.
    uint32_t Version() const { return version_; }

private:
    std::string name_;
    std::string resourcePath_;
    int channels_;
    int frequency_;
    std::vector<int16_t> data_;
    uint32_t version_ = 1;
};
} // namespace engine

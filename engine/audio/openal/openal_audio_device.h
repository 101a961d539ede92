#pragma once
// The sound card through OpenAL Soft: each voice is an OpenAL source, each clip one buffer
// uploaded on its first play (again after the clip's samples change). OpenAL mixes on its own
// thread; every call here comes from the main loop.
#include <AL/alc.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_device.h"

namespace engine
{
class OpenAlAudioDevice : public AudioDevice
{
public:
    /// Opens the named output (null: the system's default); none when it cannot, with the reason
    /// in error. With ALSOFT_DRIVERS=null OpenAL Soft opens a silent output.
    static std::shared_ptr<OpenAlAudioDevice> Open(const char* deviceName, std::string& error, int maxVoices = 64);
    ~OpenAlAudioDevice() override;
    OpenAlAudioDevice(const OpenAlAudioDevice&) = delete;
    OpenAlAudioDevice& operator=(const OpenAlAudioDevice&) = delete;

    const char* Name() const override { return "OpenAL"; }
    /// The output OpenAL opened ("OpenAL Soft", "Built-in Audio Analog Stereo", ...).
    const std::string& DeviceName() const { return deviceName_; }

    VoiceHandle Play(const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params) override;
    void Stop(VoiceHandle voice) override;
    void SetParams(VoiceHandle voice, const VoiceParams& params) override;
    void SetVoicePaused(VoiceHandle voice, bool paused) override;
    bool IsPlaying(VoiceHandle voice) const override;
    bool IsAlive(VoiceHandle voice) const override;
    float Time(VoiceHandle voice) const override;
    int ActiveVoices() const override { return live_; }

    void SetListener(const Vector3& position, const Quaternion& rotation) override;
    void SetMasterVolume(float volume) override;
    void SetPaused(bool paused) override;
    void Update(float realSeconds) override;

    /// Buffers held on the card (one per clip played and still alive).
    int BufferCount() const { return static_cast<int>(buffers_.size()); }

private:
    OpenAlAudioDevice(ALCdevice* device, ALCcontext* context, int maxVoices);

    struct Buffer
    {
        std::weak_ptr<const AudioClip> clip; ///< expired: the clip is gone and the buffer can go
        unsigned id = 0;
        uint32_t version = 0;
        int users = 0; ///< voices sounding it
    };
    struct Voice
    {
        unsigned source = 0;
        std::shared_ptr<const AudioClip> clip;
        Buffer* buffer = nullptr;
        uint32_t generation = 1;
        bool alive = false;
        bool paused = false; ///< paused on its own (SetVoicePaused)
    };
    Voice* Find(VoiceHandle v);
    const Voice* Find(VoiceHandle v) const;
    Buffer* BufferFor(const std::shared_ptr<const AudioClip>& clip);
    void Apply(const Voice& v, const VoiceParams& params) const;
    void Release(Voice& v);
    void CollectBuffers();
    bool Ended(const Voice& v) const;

    ALCdevice* device_;
    ALCcontext* context_;
    std::string deviceName_;
    int maxVoices_;
    int live_ = 0;
    bool paused_ = false;
    std::vector<Voice> voices_;
    // Keyed by clip; a superseded version stays (unkeyed) until its last voice ends.
    std::unordered_map<const AudioClip*, std::unique_ptr<Buffer>> buffers_;
    std::vector<std::unique_ptr<Buffer>> retired_;
};
} // namespace engine

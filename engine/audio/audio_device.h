#pragma once
// The sound output behind the audio components: voices that play a clip with a volume, pitch
// and loop flag, and the listener. One device serves the whole process; the null device is
// there from the start, and the OpenAL device replaces it when a sound card opens.
#include <cstdint>
#include <memory>

#include "engine/core/math.h"

namespace engine
{
class AudioClip;

/// One playing sound; generation-checked, so a finished voice's handle reads as stopped.
struct VoiceHandle
{
    uint32_t index = 0;
    uint32_t generation = 0; ///< 0: no voice
    explicit operator bool() const { return generation != 0; }
    bool operator==(const VoiceHandle&) const = default;
};

struct VoiceParams
{
    float volume = 1; ///< 0..1, times the listener's volume
    float pitch = 1;  ///< playback rate: 2 plays twice as fast (and ends in half the time)
    bool loop = false;
    float spatialBlend = 0; ///< 0: flat, 1: placed at position
    Vector3 position{0};
    float minDistance = 1, maxDistance = 500; ///< world units (spatial voices)
};

class AudioDevice
{
public:
    virtual ~AudioDevice() = default;
    virtual const char* Name() const = 0;

    /// Starts the clip; an empty handle when it cannot (no clip, no free voice).
    virtual VoiceHandle Play(const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params) = 0;
    virtual void Stop(VoiceHandle voice) = 0;
    virtual void SetParams(VoiceHandle voice, const VoiceParams& params) = 0;
    virtual void SetVoicePaused(VoiceHandle voice, bool paused) = 0;
    /// Sounding now (false once it ended, was stopped, or while paused).
    virtual bool IsPlaying(VoiceHandle voice) const = 0;
    /// Alive: sounding or paused.
    virtual bool IsAlive(VoiceHandle voice) const = 0;
    /// Seconds into the clip.
    virtual float Time(VoiceHandle voice) const = 0;
    virtual int ActiveVoices() const = 0;

    virtual void SetListener(const Vector3& position, const Quaternion& rotation) = 0;
    /// Master volume 0..1 and pause of everything (the listener's).
    virtual void SetMasterVolume(float volume) = 0;
    virtual void SetPaused(bool paused) = 0;
    /// Once per frame with real seconds passed: the null device advances its voices, a real
    /// one collects the voices that ended.
    virtual void Update(float realSeconds) = 0;

    /// The process's device (a null device until another is set).
    static AudioDevice& Current();
    static void SetCurrent(std::shared_ptr<AudioDevice> device);
};
} // namespace engine

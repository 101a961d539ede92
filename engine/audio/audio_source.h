#pragma once
// A player of sounds on a scene object: one main clip (Play, Stop, loop) plus any number of
// overlapping one-shots (PlayOneShot). It plays through the process's audio device, so headless
// runs keep the same timing: a clip of length L at pitch p is playing for L / p seconds.
#include <memory>
#include <vector>

#include "engine/audio/audio_device.h"
#include "engine/core/component.h"

namespace engine
{
class AudioClip;

class AudioSource : public Component
{
public:
    AudioSource() { oneShots_.reserve(8); } // several one-shots at once without allocating
    ~AudioSource() override;

    std::shared_ptr<AudioClip> clip; ///< the main clip Play() starts
    float volume = 1;                ///< 0..1
    float pitch = 1;                 ///< playback rate; also shortens or lengthens the sound
    bool loop = false;
    bool playOnAwake = true; ///< plays `clip` whenever the component becomes enabled
    bool mute = false;
    float spatialBlend = 0; ///< 0: flat; 1: placed at the object
    float minDistance = 1, maxDistance = 500;

    /// (Re)starts the main clip from the beginning; nothing without a clip.
    void Play();
    /// Starts the main clip after this many real seconds.
    void PlayDelayed(float seconds);
    /// Plays a clip once over whatever is playing, at volume * volumeScale and the current pitch.
    void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1);
    /// Stops the main clip, every one-shot and a pending delayed start.
    void Stop();
    void Pause();
    void UnPause();
    /// The main clip or a one-shot is sounding (or a delayed start is pending).
    bool IsPlaying() const;
    /// Seconds into the main clip.
    float Time() const;
    int OneShotsPlaying() const;
    /// The device voice of the main clip (empty when none plays).
    VoiceHandle MainVoice() const { return main_; }

    /// Pushes changed settings to the device and counts down a delayed start (the audio
    /// system calls it every frame).
    void Tick(float realSeconds);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AudioSystem;
    VoiceParams Params(float volumeScale) const;

    struct OneShot
    {
        VoiceHandle voice;
        float volumeScale;
    };
    VoiceHandle main_;
    std::vector<OneShot> oneShots_;
    float delay_ = -1; ///< seconds to a delayed start, or -1
    float sentVolume_ = -1, sentPitch_ = -1;
    bool sentLoop_ = false;
    bool paused_ = false;
    int slot_ = -1;
};
} // namespace engine

#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace engine
{
AudioSource::~AudioSource()
{
    // Voices never outlive their player.
    AudioDevice& d = AudioDevice::Current();
    d.Stop(main_);
    for (const OneShot& o : oneShots_) d.Stop(o.voice);
}

VoiceParams AudioSource::Params(float volumeScale) const
{
    VoiceParams p;
    p.volume = mute ? 0.f : std::clamp(volume * volumeScale, 0.f, 1.f);
    p.pitch = pitch;
    p.spatialBlend = std::clamp(spatialBlend, 0.f, 1.f);
    p.position = transform().Position();
    p.minDistance = minDistance;
    p.maxDistance = maxDistance;
    return p;
}

void AudioSource::Play()
{
    AudioDevice& d = AudioDevice::Current();
    d.Stop(main_);
    main_ = {};
    delay_ = -1;
    paused_ = false;
    if (!clip) return;
    VoiceParams p = Params(1);
    p.loop = loop;
    main_ = d.Play(clip, p);
    sentVolume_ = p.volume;
    sentPitch_ = p.pitch;
    sentLoop_ = loop;
}

void AudioSource::PlayDelayed(float seconds)
{
    if (seconds <= 0) {
        Play();
        return;
    }
    AudioDevice::Current().Stop(main_);
    main_ = {};
    delay_ = seconds;
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale)
{
    if (!oneShot) {
        Log::Warningf("audio source on '{}': PlayOneShot without a clip", gameObject().Name());
        return;
    }
    AudioDevice& d = AudioDevice::Current();
    // Reuse the entries of one-shots that have ended.
    std::erase_if(oneShots_, [&](const OneShot& o) { return !d.IsAlive(o.voice); });
    const VoiceHandle v = d.Play(oneShot, Params(volumeScale));
    if (v) oneShots_.push_back({v, volumeScale});
}

void AudioSource::Stop()
{
    AudioDevice& d = AudioDevice::Current();
    d.Stop(main_);
    main_ = {};
    for (const OneShot& o : oneShots_) d.Stop(o.voice);
    oneShots_.clear();
    delay_ = -1;
    paused_ = false;
}

void AudioSource::Pause()
{
    paused_ = true;
    AudioDevice& d = AudioDevice::Current();
    d.SetVoicePaused(main_, true);
    for (const OneShot& o : oneShots_) d.SetVoicePaused(o.voice, true);
}

void AudioSource::UnPause()
{
    paused_ = false;
    AudioDevice& d = AudioDevice::Current();
    d.SetVoicePaused(main_, false);
    for (const OneShot& o : oneShots_) d.SetVoicePaused(o.voice, false);
}

bool AudioSource::IsPlaying() const
{
    if (paused_) return false;
    if (delay_ >= 0) return true;
    const AudioDevice& d = AudioDevice::Current();
    if (d.IsPlaying(main_)) return true;
    return std::any_of(oneShots_.begin(), oneShots_.end(), [&](const OneShot& o) { return d.IsPlaying(o.voice); });
}

float AudioSource::Time() const { return AudioDevice::Current().Time(main_); }

int AudioSource::OneShotsPlaying() const
{
    const AudioDevice& d = AudioDevice::Current();
    return static_cast<int>(
        std::count_if(oneShots_.begin(), oneShots_.end(), [&](const OneShot& o) { return d.IsAlive(o.voice); }));
}

void AudioSource::Tick(float realSeconds)
{
    if (delay_ >= 0 && !paused_) {
        delay_ -= realSeconds;
        if (delay_ < 0) Play();
    }
    AudioDevice& d = AudioDevice::Current();
    const bool spatial = spatialBlend > 0;
    const float vol = mute ? 0.f : std::clamp(volume, 0.f, 1.f);
    if (main_ && (spatial || vol != sentVolume_ || pitch != sentPitch_ || loop != sentLoop_)) {
        VoiceParams p = Params(1);
        p.loop = loop;
        d.SetParams(main_, p);
        sentVolume_ = vol;
        sentPitch_ = pitch;
        sentLoop_ = loop;
    }
    if (spatial)
        for (const OneShot& o : oneShots_) d.SetParams(o.voice, Params(o.volumeScale));
}

void AudioSource::OnEnable()
{
    AudioSystem::Of(world()).Add(*this);
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable()
{
    Stop();
    AudioSystem::Of(world()).Remove(*this);
}
} // namespace engine

#include "engine/audio/null_audio_device.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_clip.h"
#include "engine/audio/voice_slots.h"
#include "engine/core/log.h"

namespace engine
{
NullAudioDevice::Voice* NullAudioDevice::Find(VoiceHandle v)
{
    if (!v || v.index >= voices_.size()) return nullptr;
    Voice& voice = voices_[v.index];
    return voice.alive && voice.generation == v.generation ? &voice : nullptr;
}

const NullAudioDevice::Voice* NullAudioDevice::Find(VoiceHandle v) const
{
    return const_cast<NullAudioDevice*>(this)->Find(v);
}

void NullAudioDevice::Release(Voice& v)
{
    v.alive = false;
    v.clip.reset();
    if (++v.generation == 0) v.generation = 1;
    --live_;
}

VoiceHandle NullAudioDevice::Play(const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params)
{
    if (!clip || clip->Samples() == 0) return {};
    const auto free = FreeVoiceSlot(voices_, maxVoices_, clip->Name());
    if (!free) return {};
    const std::size_t slot = *free;
    if (slot == voices_.size()) voices_.emplace_back();
    Voice& v = voices_[slot];
    v.clip = clip;
    v.params = params;
    v.time = 0;
    v.alive = true;
    v.paused = false;
    ++live_;
    ++playsStarted_;
    PlayRecord& r = plays_[static_cast<std::size_t>(playsStarted_ % kPlayRecord)];
    r.clip = clip;
    r.params = params;
    r.number = playsStarted_;
    return {static_cast<uint32_t>(slot), v.generation};
}

void NullAudioDevice::Stop(VoiceHandle voice)
{
    if (Voice* v = Find(voice)) Release(*v);
}

void NullAudioDevice::SetParams(VoiceHandle voice, const VoiceParams& params)
{
    if (Voice* v = Find(voice)) v->params = params;
}

void NullAudioDevice::SetVoicePaused(VoiceHandle voice, bool paused)
{
    if (Voice* v = Find(voice)) v->paused = paused;
}

bool NullAudioDevice::IsPlaying(VoiceHandle voice) const
{
    const Voice* v = Find(voice);
    return v && !v->paused && !paused_;
}

bool NullAudioDevice::IsAlive(VoiceHandle voice) const { return Find(voice) != nullptr; }

float NullAudioDevice::Time(VoiceHandle voice) const
{
    const Voice* v = Find(voice);
    return v ? v->time : 0.f;
}

int NullAudioDevice::ActiveVoices() const { return live_; }

const VoiceParams* NullAudioDevice::Params(VoiceHandle voice) const
{
    const Voice* v = Find(voice);
    return v ? &v->params : nullptr;
}

std::vector<NullAudioDevice::PlayRecord> NullAudioDevice::Plays() const
{
    std::vector<PlayRecord> out;
    const int64_t first = std::max({recordedFrom_ + 1, playsStarted_ - kPlayRecord + 1, int64_t{1}});
    for (int64_t n = first; n <= playsStarted_; ++n) out.push_back(plays_[static_cast<std::size_t>(n % kPlayRecord)]);
    return out;
}

void NullAudioDevice::ClearPlays() { recordedFrom_ = playsStarted_; }

void NullAudioDevice::SetListener(const Vector3& position, const Quaternion&) { listenerPosition_ = position; }

void NullAudioDevice::Update(float realSeconds)
{
    if (paused_ || realSeconds <= 0) return;
    for (Voice& v : voices_) {
        if (!v.alive || v.paused) continue;
        const float length = v.clip->Length();
        v.time += realSeconds * std::max(v.params.pitch, 0.f);
        if (v.time < length) continue;
        if (v.params.loop && length > 0)
            v.time = std::fmod(v.time, length);
        else
            Release(v);
    }
}
} // namespace engine

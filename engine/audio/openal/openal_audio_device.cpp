#include "engine/audio/openal/openal_audio_device.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>

#include "engine/audio/audio_clip.h"
#include "engine/audio/voice_slots.h"
#include "engine/core/log.h"

namespace engine
{
namespace
{
// Our frame is left-handed (+z forward), OpenAL's right-handed (it looks along -z): flip z here,
// and nowhere else.
void ToAl(const Vector3& v, ALfloat out[3])
{
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}

ALint SourceState(ALuint source)
{
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

// Pitches OpenAL takes (it refuses negative ones and caps the rate it can mix).
constexpr float kMinPitch = 0.01f, kMaxPitch = 16.f;
} // namespace

std::shared_ptr<OpenAlAudioDevice> OpenAlAudioDevice::Open(const char* deviceName, std::string& error, int maxVoices)
{
    ALCdevice* device = alcOpenDevice(deviceName);
    if (!device) {
        error = deviceName ? fmt::format("OpenAL could not open the output '{}'", deviceName)
                           : "OpenAL could not open the default output (no sound card or sound server?)";
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || alcMakeContextCurrent(context) != ALC_TRUE) {
        error = fmt::format("OpenAL opened '{}' but could not make a context on it",
                            alcGetString(device, ALC_DEVICE_SPECIFIER));
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return nullptr;
    }
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    return std::shared_ptr<OpenAlAudioDevice>(new OpenAlAudioDevice(device, context, maxVoices));
}

OpenAlAudioDevice::OpenAlAudioDevice(ALCdevice* device, ALCcontext* context, int maxVoices)
    : device_(device), context_(context), maxVoices_(std::max(maxVoices, 1))
{
    if (const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER)) deviceName_ = name;
    voices_.reserve(static_cast<std::size_t>(maxVoices_));
}

OpenAlAudioDevice::~OpenAlAudioDevice()
{
    ALCcontext* previous = alcGetCurrentContext();
    alcMakeContextCurrent(context_);
    for (Voice& v : voices_) {
        alSourceStop(v.source);
        alSourcei(v.source, AL_BUFFER, 0);
        alDeleteSources(1, &v.source);
    }
    for (auto& [clip, b] : buffers_) alDeleteBuffers(1, &b->id);
    for (auto& b : retired_) alDeleteBuffers(1, &b->id);
    alcMakeContextCurrent(previous != context_ ? previous : nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
}

OpenAlAudioDevice::Voice* OpenAlAudioDevice::Find(VoiceHandle v)
{
    if (!v || v.index >= voices_.size()) return nullptr;
    Voice& voice = voices_[v.index];
    return voice.alive && voice.generation == v.generation ? &voice : nullptr;
}

const OpenAlAudioDevice::Voice* OpenAlAudioDevice::Find(VoiceHandle v) const
{
    return const_cast<OpenAlAudioDevice*>(this)->Find(v);
}

OpenAlAudioDevice::Buffer* OpenAlAudioDevice::BufferFor(const std::shared_ptr<const AudioClip>& clip)
{
    auto it = buffers_.find(clip.get());
    if (it != buffers_.end()) {
        Buffer& b = *it->second;
        if (b.clip.lock() == clip && b.version == clip->Version()) return &b;
        // Stale: another clip at the same address, or new samples. A buffer still sounding
        // cannot be refilled, so it retires until its voices end.
        if (b.users > 0)
            retired_.push_back(std::move(it->second));
        else
            alDeleteBuffers(1, &b.id);
        buffers_.erase(it);
    }
    auto b = std::make_unique<Buffer>();
    alGetError();
    alGenBuffers(1, &b->id);
    const ALenum format = clip->Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    const auto& data = clip->Data();
    alBufferData(b->id, format, data.data(), static_cast<ALsizei>(data.size() * sizeof(int16_t)), clip->Frequency());
    if (const ALenum err = alGetError(); err != AL_NO_ERROR) {
        Log::Errorf("audio: OpenAL refused the samples of clip '{}' (error 0x{:x}); not played", clip->Name(), err);
        alDeleteBuffers(1, &b->id);
        return nullptr;
    }
    b->clip = clip;
    b->version = clip->Version();
    Buffer* raw = b.get();
    buffers_.emplace(clip.get(), std::move(b));
    return raw;
}

void OpenAlAudioDevice::Apply(const Voice& v, const VoiceParams& p) const
{
    const ALuint s = v.source;
    alSourcef(s, AL_GAIN, std::clamp(p.volume, 0.f, 1.f));
    alSourcef(s, AL_PITCH, std::clamp(p.pitch, kMinPitch, kMaxPitch));
    alSourcei(s, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
    // OpenAL places a sound or not; a half-spatial blend counts as placed from 0.5 up.
    if (p.spatialBlend >= 0.5f) {
        ALfloat pos[3];
        ToAl(p.position, pos);
        alSourcei(s, AL_SOURCE_RELATIVE, AL_FALSE);
        alSourcefv(s, AL_POSITION, pos);
        alSourcef(s, AL_REFERENCE_DISTANCE, std::max(p.minDistance, 0.001f));
        alSourcef(s, AL_MAX_DISTANCE, std::max(p.maxDistance, p.minDistance));
        alSourcef(s, AL_ROLLOFF_FACTOR, 1.f);
    } else {
        const ALfloat origin[3] = {0, 0, 0};
        alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcefv(s, AL_POSITION, origin);
        alSourcef(s, AL_ROLLOFF_FACTOR, 0.f);
    }
}

VoiceHandle OpenAlAudioDevice::Play(const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params)
{
    if (!clip || clip->Samples() == 0) return {};
    const auto free = FreeVoiceSlot(voices_, maxVoices_, clip->Name());
    if (!free) return {};
    const std::size_t slot = *free;
    if (slot == voices_.size()) {
        ALuint source = 0;
        alGetError();
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) {
            Log::Warningf("audio: OpenAL has no more voices ({} in use); '{}' not played", live_, clip->Name());
            return {};
        }
        voices_.push_back({});
        voices_.back().source = source;
    }
    Buffer* buffer = BufferFor(clip);
    if (!buffer) return {};
    Voice& v = voices_[slot];
    v.clip = clip;
    v.buffer = buffer;
    v.alive = true;
    v.paused = false;
    ++buffer->users;
    ++live_;
    alSourcei(v.source, AL_BUFFER, static_cast<ALint>(buffer->id));
    Apply(v, params);
    // While everything is paused the voice waits at its start (AL_INITIAL) for SetPaused(false).
    if (!paused_) alSourcePlay(v.source);
    return {static_cast<uint32_t>(slot), v.generation};
}

void OpenAlAudioDevice::Release(Voice& v)
{
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, 0);
    if (v.buffer) --v.buffer->users;
    v.buffer = nullptr;
    v.clip.reset();
    v.alive = false;
    v.paused = false;
    if (++v.generation == 0) v.generation = 1;
    --live_;
}

void OpenAlAudioDevice::Stop(VoiceHandle voice)
{
    if (Voice* v = Find(voice)) Release(*v);
}

void OpenAlAudioDevice::SetParams(VoiceHandle voice, const VoiceParams& params)
{
    if (Voice* v = Find(voice)) Apply(*v, params);
}

void OpenAlAudioDevice::SetVoicePaused(VoiceHandle voice, bool paused)
{
    Voice* v = Find(voice);
    if (!v || v->paused == paused || Ended(*v)) return;
    v->paused = paused;
    if (paused)
        alSourcePause(v->source);
    else if (!paused_)
        alSourcePlay(v->source); // resumes a paused source where it was
}

bool OpenAlAudioDevice::Ended(const Voice& v) const { return SourceState(v.source) == AL_STOPPED; }

bool OpenAlAudioDevice::IsPlaying(VoiceHandle voice) const
{
    const Voice* v = Find(voice);
    return v && !v->paused && !paused_ && SourceState(v->source) == AL_PLAYING;
}

bool OpenAlAudioDevice::IsAlive(VoiceHandle voice) const
{
    const Voice* v = Find(voice);
    return v && !Ended(*v);
}

float OpenAlAudioDevice::Time(VoiceHandle voice) const
{
    const Voice* v = Find(voice);
    if (!v) return 0.f;
    ALfloat seconds = 0;
    alGetSourcef(v->source, AL_SEC_OFFSET, &seconds);
    return seconds;
}

void OpenAlAudioDevice::SetListener(const Vector3& position, const Quaternion& rotation)
{
    ALfloat pos[3], orientation[6];
    ToAl(position, pos);
    ToAl(rotation * Vector3(0, 0, 1), orientation);
    ToAl(rotation * Vector3(0, 1, 0), orientation + 3);
    alListenerfv(AL_POSITION, pos);
    alListenerfv(AL_ORIENTATION, orientation);
}

void OpenAlAudioDevice::SetMasterVolume(float volume) { alListenerf(AL_GAIN, std::clamp(volume, 0.f, 1.f)); }

void OpenAlAudioDevice::SetPaused(bool paused)
{
    if (paused == paused_) return;
    paused_ = paused;
    for (Voice& v : voices_) {
        if (!v.alive || v.paused) continue;
        const ALint state = SourceState(v.source);
        if (paused && state == AL_PLAYING) alSourcePause(v.source);
        if (!paused && (state == AL_PAUSED || state == AL_INITIAL)) alSourcePlay(v.source);
    }
}

void OpenAlAudioDevice::Update(float)
{
    for (Voice& v : voices_)
        if (v.alive && Ended(v)) Release(v);
    CollectBuffers();
}

void OpenAlAudioDevice::CollectBuffers()
{
    // Buffers of clips nobody holds any more, and superseded ones whose last voice ended.
    for (auto it = buffers_.begin(); it != buffers_.end();) {
        if (it->second->users == 0 && it->second->clip.expired()) {
            alDeleteBuffers(1, &it->second->id);
            it = buffers_.erase(it);
        } else {
            ++it;
        }
    }
    std::erase_if(retired_, [](const std::unique_ptr<Buffer>& b) {
        if (b->users > 0) return false;
        alDeleteBuffers(1, &b->id);
        return true;
    });
}
} // namespace engine

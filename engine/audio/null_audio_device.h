#pragma once
// The silent device: keeps every voice's playback position as a real one would (advancing by
// real time times pitch), so "is it still playing" answers the same headless as with sound.
// It also keeps a record of the last plays it was asked for (clip, volume, pitch), for tests
// that check what a moment of the game sounds like.
#include <algorithm>
#include <vector>

#include "engine/audio/audio_device.h"

namespace engine
{
class NullAudioDevice : public AudioDevice
{
public:
    /// At most this many voices at once (as a sound card has a limit); room for all of them is
    /// made here, so a sound started in play allocates nothing.
    explicit NullAudioDevice(int maxVoices = 64) : maxVoices_(maxVoices)
    {
        voices_.reserve(static_cast<std::size_t>(std::max(maxVoices, 0)));
        plays_.resize(kPlayRecord);
    }
    const char* Name() const override { return "null"; }

    VoiceHandle Play(const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params) override;
    void Stop(VoiceHandle voice) override;
    void SetParams(VoiceHandle voice, const VoiceParams& params) override;
    void SetVoicePaused(VoiceHandle voice, bool paused) override;
    bool IsPlaying(VoiceHandle voice) const override;
    bool IsAlive(VoiceHandle voice) const override;
    float Time(VoiceHandle voice) const override;
    int ActiveVoices() const override;

    void SetListener(const Vector3& position, const Quaternion& rotation) override;
    void SetMasterVolume(float volume) override { masterVolume_ = volume; }
    void SetPaused(bool paused) override { paused_ = paused; }
    void Update(float realSeconds) override;

    /// One play as it was asked for (kept after the voice has ended).
    struct PlayRecord
    {
        std::weak_ptr<const AudioClip> clip;
        VoiceParams params;
        int64_t number = 0; ///< 1 for the device's first play, counting on
    };
    static constexpr int kPlayRecord = 256; ///< plays remembered; older ones drop out

    // What a test can look at.
    /// The remembered plays, oldest first (at most kPlayRecord).
    std::vector<PlayRecord> Plays() const;
    /// Forgets the remembered plays (the count of PlaysStarted goes on).
    void ClearPlays();
    int64_t PlaysStarted() const { return playsStarted_; }
    float MasterVolume() const { return masterVolume_; }
    bool Paused() const { return paused_; }
    const Vector3& ListenerPosition() const { return listenerPosition_; }
    /// Parameters of a live voice (none when it is gone).
    const VoiceParams* Params(VoiceHandle voice) const;

private:
    struct Voice
    {
        std::shared_ptr<const AudioClip> clip;
        VoiceParams params;
        float time = 0;
        uint32_t generation = 1;
        bool alive = false;
        bool paused = false;
    };
    Voice* Find(VoiceHandle v);
    const Voice* Find(VoiceHandle v) const;
    void Release(Voice& v);

    std::vector<Voice> voices_;
    std::vector<PlayRecord> plays_; ///< a ring of kPlayRecord entries, made once
    int64_t recordedFrom_ = 0;      ///< plays before this number were cleared
    int maxVoices_;
    int live_ = 0;
    int64_t playsStarted_ = 0;
    float masterVolume_ = 1;
    bool paused_ = false;
    Vector3 listenerPosition_{0};
};
} // namespace engine

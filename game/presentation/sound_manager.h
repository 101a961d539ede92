#pragma once
// The one way the game plays sound: clips found by a short key under "Audio/" and kept once
// loaded, effects on a shared player, pitched effects on a small reused set of extra players,
// music on its own player. The player's sound and music settings are read at every call.
//
//   SoundManager::Instance()->PlaySFX("success");
//   SoundManager::Instance()->PlaySFX(SoundKeys::Jump, 1.1f); // a pitched effect
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/object.h"
#include "engine/tween/tween_handle.h"
#include "game/util/singleton.h"

namespace engine
{
class AudioClip;
class AudioSource;
} // namespace engine

class SoundManager : public Singleton<SoundManager>
{
public:
    /// Loads "Audio/" + key into the cache; none when there is no clip or key is cached already.
    std::shared_ptr<engine::AudioClip> LoadAudioClip(const std::string& key);
    /// The cached clip, else a fresh load (a key without a clip is tried again next time).
    std::shared_ptr<engine::AudioClip> GetAudioClip(const std::string& key);

    /// Plays the clip once on the effect player, over whatever it is playing.
    void PlaySFX(const std::string& key);
    /// Plays the clip once at this pitch on a pitched player, back in the pool after the
    /// clip's length (seconds of real time at pitch 1).
    void PlaySFX(const std::string& key, float pitch);

    /// A music key is set (the request, not whether sound comes out).
    bool MusicPlaying() const { return !currentMusicKey.empty(); }
    /// Starts the clip on the music player after delay seconds (nothing when music is off or
    /// the key is current already).
    void PlayMusic(const std::string& key, bool loop = false, float delay = 0);
    void StopMusic();
    /// Restarts the current music when the music player fell silent.
    void ResumeMusic();
    void SetLoopMusic(bool value);

    /// The loop meant to play in the background (a theme's music; empty: none). It plays while
    /// the music setting is on, stops when the player turns music off and comes back when it is
    /// turned on again; the same key again goes on without a restart.
    void SetBackgroundMusic(const std::string& key);
    const std::string& BackgroundMusic() const { return backgroundMusic_; }
    /// Lowers the music under something that should be heard (the results), or brings it back.
    void DuckMusic(bool duck);
    bool MusicDucked() const { return ducked_; }
    static constexpr float kMusicVolume = 0.55f; ///< music sits under the effects
    static constexpr float kDuckedVolume = 0.2f; ///< music under the results
    static constexpr float kDuckSeconds = 0.4f;  ///< real seconds of the volume's glide

    /// Pitched players made so far (free and busy).
    int PitchedPlayerCount() const { return static_cast<int>(pitchedSfxPlayers.size() + busyPitchedPlayers_.size()); }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    engine::Ref<engine::AudioSource> sfxPlayer;                    ///< ordinary effects
    engine::Ref<engine::AudioSource> musicPlayer;                  ///< music
    std::string currentMusicKey;                                   ///< empty: no music meant to play
    std::list<engine::Ref<engine::AudioSource>> pitchedSfxPlayers; ///< free pitched players, first freed first
    std::vector<std::string> list;                                 ///< keys of clips to load on creation (content)
    std::unordered_map<std::string, std::shared_ptr<engine::AudioClip>> dict; ///< clip cache: key -> clip

private:
    static bool SfxOn();
    static bool MusicOn();

    std::list<engine::Ref<engine::AudioSource>>
        busyPitchedPlayers_;                          ///< sounding; nodes move between the lists without allocating
    std::unordered_set<std::string> reportedMissing_; ///< keys whose missing clip was logged
    std::string backgroundMusic_;
    bool musicWasOn_ = false; ///< the music setting as last seen (its changes start and stop the loop)
    bool ducked_ = false;
    engine::TweenHandle duckTween_;
};

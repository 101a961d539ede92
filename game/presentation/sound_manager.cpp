#include "game/presentation/sound_manager.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/app_paths.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/tween/tweens.h"
#include "game/data/preference.h"

namespace
{
engine::AudioSource& NewPlayer(engine::SceneObject& obj)
{
    auto& player = obj.AddComponent<engine::AudioSource>();
    player.playOnAwake = false;
    return player;
}
} // namespace

bool SoundManager::SfxOn()
{
    const Preference* p = Preference::Instance();
    return p && p->SfxOn();
}

bool SoundManager::MusicOn()
{
    const Preference* p = Preference::Instance();
    return p && p->MusicOn();
}

void SoundManager::Awake()
{
    // Two players of the object's own when it brings them, else two new ones.
    const auto players = gameObject().GetComponents<engine::AudioSource>();
    if (players.size() >= 2) {
        sfxPlayer = players[0];
        musicPlayer = players[1];
    } else {
        sfxPlayer = NewPlayer(gameObject());
        musicPlayer = NewPlayer(gameObject());
    }
    if (engine::AudioSource* music = musicPlayer.Get()) music->volume = kMusicVolume;
    musicWasOn_ = MusicOn();
    for (const std::string& key : list) LoadAudioClip(key);
}

void SoundManager::Update()
{
    // The settings dialog only writes the preference: the loop follows it from here.
    const bool on = MusicOn();
    if (on == musicWasOn_) return;
    musicWasOn_ = on;
    if (backgroundMusic_.empty()) return;
    if (on)
        PlayMusic(backgroundMusic_, true);
    else if (currentMusicKey == backgroundMusic_)
        StopMusic();
}

void SoundManager::SetBackgroundMusic(const std::string& key)
{
    if (key == backgroundMusic_ && (key.empty() || currentMusicKey == key)) return;
    if (!backgroundMusic_.empty() && currentMusicKey == backgroundMusic_) StopMusic();
    backgroundMusic_ = key;
    if (!key.empty()) PlayMusic(key, true);
}

void SoundManager::DuckMusic(bool duck)
{
    if (duck == ducked_) return;
    ducked_ = duck;
    engine::AudioSource* music = musicPlayer.Get();
    if (!music) return;
    duckTween_.Kill();
    engine::Ref<engine::AudioSource> ref(music);
    duckTween_ = engine::Tweens::To([ref] { return ref ? ref->volume : 0.f; },
                                    [ref](float v) {
                                        if (ref) ref->volume = v;
                                    },
                                    duck ? kDuckedVolume : kMusicVolume, kDuckSeconds)
                     .SetUpdate(true)
                     .SetLink(*this);
}

void SoundManager::OnDestroy()
{
    engine::Tweens::Kill(this);
    duckTween_.Kill();
    Singleton<SoundManager>::OnDestroy();
}

std::shared_ptr<engine::AudioClip> SoundManager::LoadAudioClip(const std::string& key)
{
    if (key.empty() || dict.contains(key)) return nullptr;
    const std::string path = "Audio/" + key;
    auto clip = engine::AudioClip::Load(path, true);
    if (!clip) {
        // Said once per key; the load is still tried on every later call. A file that is there
        // but damaged was named when the content was checked.
        if (reportedMissing_.insert(key).second && !engine::AudioClip::HasFile(path))
            engine::Log::Warningf("SoundManager: no sound clip '{}' (looked for {}.wav and .ogg); it plays as silence",
                                  path, engine::AppPaths::Asset(path));
        return nullptr;
    }
    dict.emplace(key, clip);
    return clip;
}

std::shared_ptr<engine::AudioClip> SoundManager::GetAudioClip(const std::string& key)
{
    if (auto it = dict.find(key); it != dict.end()) return it->second;
    return LoadAudioClip(key);
}

void SoundManager::PlaySFX(const std::string& key)
{
    if (!SfxOn()) return;
    auto clip = GetAudioClip(key);
    if (!clip || !sfxPlayer.Alive()) return;
    sfxPlayer->PlayOneShot(std::move(clip));
}

void SoundManager::PlaySFX(const std::string& key, float pitch)
{
    if (!SfxOn()) return;
    auto clip = GetAudioClip(key);
    if (!clip) return;
    while (!pitchedSfxPlayers.empty() && !pitchedSfxPlayers.front().Alive()) pitchedSfxPlayers.pop_front();
    if (pitchedSfxPlayers.empty()) pitchedSfxPlayers.emplace_back(NewPlayer(gameObject()));
    // The player's list node moves to the busy list and back, so a steady game allocates nothing.
    const auto node = pitchedSfxPlayers.begin();
    busyPitchedPlayers_.splice(busyPitchedPlayers_.end(), pitchedSfxPlayers, node);
    engine::AudioSource& player = **node;
    player.pitch = pitch;
    const float length = clip->Length();
    player.PlayOneShot(std::move(clip));
    // Back after the clip's nominal length, whatever the pitch.
    engine::Tweens::DelayedCall(length, [this, node] {
        pitchedSfxPlayers.splice(pitchedSfxPlayers.end(), busyPitchedPlayers_, node);
    }).SetTarget(this);
}

void SoundManager::PlayMusic(const std::string& key, bool loop, float delay)
{
    if (!MusicOn() || key == currentMusicKey) return;
    currentMusicKey = key;
    auto clip = GetAudioClip(key);
    if (!clip || !musicPlayer.Alive()) return;
    // The music player owns its clip, so a plain restart (ResumeMusic) brings the music back.
    musicPlayer->clip = std::move(clip);
    musicPlayer->loop = loop;
    musicPlayer->PlayDelayed(delay);
}

void SoundManager::StopMusic()
{
    currentMusicKey.clear();
    if (musicPlayer.Alive()) musicPlayer->Stop();
}

void SoundManager::ResumeMusic()
{
    if (!MusicOn() || currentMusicKey.empty() || !musicPlayer.Alive() || musicPlayer->IsPlaying()) return;
    musicPlayer->Play();
}

void SoundManager::SetLoopMusic(bool value)
{
    if (musicPlayer.Alive()) musicPlayer->loop = value;
}

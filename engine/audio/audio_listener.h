#pragma once
// Where the world is heard from (usually on the main camera), and the master volume and pause
// of all sound.
#include "engine/core/component.h"

namespace engine
{
class AudioListener : public Component
{
public:
    /// Master volume 0..1 of every sound.
    static float Volume() { return volume_; }
    static void SetVolume(float v);
    /// Pauses every voice (an ad on screen, the app in the background).
    static bool Paused() { return paused_; }
    static void SetPaused(bool paused);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AudioSystem;
    static inline float volume_ = 1;
    static inline bool paused_ = false;
    int slot_ = -1;
};
} // namespace engine

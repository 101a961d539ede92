#pragma once
// Plays named one-shot (or looping) clips on an object and its parts: a scale pop on a power-up
// message, a shake, a fade. Clips come from a clip library file plus the built-in ones
// ("ScalePop", "Shake", "FadeIn", "FadeOut", "Pulse"); the file's win on equal names.
#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/clip_library.h"
#include "engine/anim/pose_binding.h"
#include "engine/core/component.h"

namespace engine
{
class ClipPlayer : public Component
{
public:
    std::string clips;            ///< asset path of a clip library ("Animators/PowerAnimation"); empty: built-ins only
    std::string playOnEnable;     ///< clip played each time the component becomes enabled; empty: none
    bool useUnscaledTime = false; ///< runs while the game is paused (menus)
    float speed = 1;

    /// Uses these clips (plus the built-ins) instead of the file's.
    void SetLibrary(std::shared_ptr<const ClipLibrary> lib);
    bool HasClip(std::string_view name);
    /// Starts the clip from its beginning; false (logged) when there is no such clip.
    bool Play(std::string_view name);
    /// Stops and puts the parts back to their rest pose.
    void Stop();
    bool IsPlaying() const { return playing_; }
    bool IsPlaying(std::string_view name) const;
    /// Seconds into the clip playing.
    float Time() const { return time_; }

    /// Advances by dt seconds (the animation system passes the frame time times speed).
    void Evaluate(float dt);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AnimationSystem;
    bool EnsureLibrary();

    std::shared_ptr<const ClipLibrary> lib_;
    PoseBinding pose_;
    int clip_ = -1;
    float time_ = 0;
    bool playing_ = false;
    int slot_ = -1;
};
} // namespace engine

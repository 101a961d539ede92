#pragma once
// The world's animation service: after every Update of the frame it advances each enabled
// Animator (scaled time times its speed) and ClipPlayer, so triggers set in Update show in
// the same frame.
#include <vector>

#include "engine/core/world_system.h"

namespace engine
{
class World;
class Animator;
class ClipPlayer;

class AnimationSystem : public WorldSystem
{
public:
    explicit AnimationSystem(World&) {}
    ~AnimationSystem() override;
    static AnimationSystem& Of(World& world);

    int Order() const override { return 50; }
    void AfterUpdate() override;
    /// One animation step for everything registered (AfterUpdate with the frame's times).
    void Step(float scaledDt, float unscaledDt);

    const std::vector<Animator*>& Animators() const { return animators_; }
    const std::vector<ClipPlayer*>& ClipPlayers() const { return players_; }

    void Add(Animator& a);
    void Remove(Animator& a);
    void Add(ClipPlayer& p);
    void Remove(ClipPlayer& p);

private:
    std::vector<Animator*> animators_;
    std::vector<ClipPlayer*> players_;
};
} // namespace engine

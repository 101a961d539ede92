#include "engine/anim/animation_system.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/anim/clip_player.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace engine
{
AnimationSystem& AnimationSystem::Of(World& world) { return world.System<AnimationSystem>(); }

namespace
{
template <class T>
void AddTo(std::vector<T*>& list, T& item, int& slot)
{
    if (slot >= 0) return;
    slot = static_cast<int>(list.size());
    list.push_back(&item);
}

template <class T>
void RemoveFrom(std::vector<T*>& list, T& item, int& slot, int T::*slotMember)
{
    const int s = slot;
    slot = -1;
    if (s < 0 || static_cast<std::size_t>(s) >= list.size() || list[static_cast<std::size_t>(s)] != &item) return;
    list[static_cast<std::size_t>(s)] = list.back();
    list.pop_back();
    if (static_cast<std::size_t>(s) < list.size()) list[static_cast<std::size_t>(s)]->*slotMember = s;
}
} // namespace

AnimationSystem::~AnimationSystem()
{
    for (Animator* a : animators_) a->slot_ = -1;
    for (ClipPlayer* p : players_) p->slot_ = -1;
}

void AnimationSystem::Add(Animator& a) { AddTo(animators_, a, a.slot_); }
void AnimationSystem::Remove(Animator& a) { RemoveFrom(animators_, a, a.slot_, &Animator::slot_); }
void AnimationSystem::Add(ClipPlayer& p) { AddTo(players_, p, p.slot_); }
void AnimationSystem::Remove(ClipPlayer& p) { RemoveFrom(players_, p, p.slot_, &ClipPlayer::slot_); }

void AnimationSystem::AfterUpdate() { Step(Time::DeltaTime(), Time::UnscaledDeltaTime()); }

void AnimationSystem::Step(float scaledDt, float unscaledDt)
{
    // Index loops: an evaluation never adds or removes entries, but stay safe if one does.
    for (std::size_t i = 0; i < animators_.size(); ++i) {
        Animator* a = animators_[i];
        a->Evaluate(scaledDt * std::max(a->speed, 0.f));
    }
    for (std::size_t i = 0; i < players_.size(); ++i) {
        ClipPlayer* p = players_[i];
        p->Evaluate((p->useUnscaledTime ? unscaledDt : scaledDt) * std::max(p->speed, 0.f));
    }
}
} // namespace engine

#include "game/ui/race_pause.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/tween/tweens.h"

namespace Ravo
{
void RacePause::Set(Reason reason, bool on, engine::SceneObject& raceRoot)
{
    const bool was = Paused();
    if (on)
        reasons_ |= static_cast<uint8_t>(reason);
    else
        reasons_ &= static_cast<uint8_t>(~static_cast<uint8_t>(reason));
    if (!was && Paused()) Hold(raceRoot);
    if (was && !Paused()) Release();
}

void RacePause::Hold(engine::SceneObject& raceRoot)
{
    heldAt_ = engine::Time::RealtimeSinceStartup();
    timeScale_ = engine::Time::TimeScale();
    engine::Time::SetTimeScale(0);
    held_ = engine::Tweens::PauseUnder(raceRoot);
    world_ = &raceRoot.world();
    engine::InputSystem::Of(*world_).HoldWorldInput(true);
    engine::Log::Infof("[Race] paused ({})", Has(Reason::Dialog) ? "a dialog is over it" : "the player has left");
}

void RacePause::Keep() const
{
    if (Paused() && engine::Time::TimeScale() != 0) engine::Time::SetTimeScale(0);
}

void RacePause::Release()
{
    reasons_ = 0;
    if (!world_) return;
    lastHeldSeconds_ = engine::Time::RealtimeSinceStartup() - heldAt_;
    engine::Time::SetTimeScale(timeScale_ > 0 ? timeScale_ : 1);
    for (engine::TweenHandle& h : held_) h.Play();
    held_.clear();
    if (auto* input = world_->FindSystem<engine::InputSystem>()) input->HoldWorldInput(false);
    world_ = nullptr;
    engine::Log::Info("[Race] resumed");
}
} // namespace Ravo

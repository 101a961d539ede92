/*
 * Offers the race's shared positions, camera zoom, wind and power-ups through one current
 * controller, which Awake sets and OnDestroy gives up. Scene references are looked up at each call
 * and may be empty; positions then read 0 and effects are skipped. The four grants write one
 * power-up field, so a new grant replaces the last.
 */
#include "game/race/gameplay.h"

#include "engine/anim/animator.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/tween/tweens.h"
#include "game/presentation/feedback.h"
#include "game/race/character.h"
#include "game/race/platform.h"

Gameplay::Gameplay() = default;
Gameplay::~Gameplay() = default;

Gameplay* Gameplay::Instance() { return instance_.Get(); }

void Gameplay::Awake() { instance_ = this; }

void Gameplay::OnDestroy()
{
    // A newer controller may already have taken the place when an old one is destroyed, so only
    // the holder clears it.
    if (instance_.Get() == this) instance_.Reset();
}

::Platform* Gameplay::Platform() const { return platform.Get(); }

Character* Gameplay::Player() const { return player.Get(); }

void Gameplay::SetPlayer(Character* c) { player = c; }

float Gameplay::CameraX() const
{
    const engine::Component* rig = cameraController.Get();
    return rig ? rig->transform().Position().x : 0.f;
}

float Gameplay::FinishX() const
{
    engine::SceneObject* line = finishLine.Get();
    return line ? line->transform().Position().x : 0.f;
}

bool Gameplay::PastFinish(float x) const
{
    const float finish = FinishX();
    // 0 stands for no line, so a line at x 0 or below is never passed. With the line at 300, x 300
    // is not past it and 300.5 is.
    return finish > 0 && x > finish;
}

void Gameplay::TweenFieldOfView(float degrees, float seconds)
{
    engine::Camera* cam = subCamera.Get();
    if (!cam) return;
    engine::Ref<engine::Camera> ref(cam);
    // The lambdas hold a Ref and check it, as the camera may go before the tween ends. The target
    // set below lets Play kill the tween by its camera.
    engine::Tweens::FieldOfView([ref] { return ref ? ref->fieldOfView : 0.f; },
                                [ref](float v) {
                                    if (ref) ref->fieldOfView = v;
                                },
                                degrees, seconds)
        .SetTarget(cam);
}

void Gameplay::ZoomIn() { TweenFieldOfView(80, 0.5f); }

void Gameplay::ZoomOut() { TweenFieldOfView(95, 0.5f); }

void Gameplay::SetWind(int rate)
{
    if (engine::ParticleSystem* fx = windFx.Get()) {
        fx->emission.rateOverTime = engine::MinMaxFloat(static_cast<float>(rate));
        if (rate > 0 && !fx->IsPlaying()) fx->Play();
    }
}

void Gameplay::NitroBoost()
{
    powerUps_ = PowerUpsType::NitroBoost;
    if (Character* p = player.Get()) p->NitroBoost();
    Feedback::NitroStarted();
    PowerUpsMessage(PowerUpsType::NitroBoost);
}

void Gameplay::Freeze()
{
    powerUps_ = PowerUpsType::Freeze;
    PowerUpsMessage(PowerUpsType::Freeze);
}

void Gameplay::HighJump()
{
    powerUps_ = PowerUpsType::HighJump;
    PowerUpsMessage(PowerUpsType::HighJump);
}

void Gameplay::Boulder()
{
    powerUps_ = PowerUpsType::Boulder;
    PowerUpsMessage(PowerUpsType::Boulder);
}

void Gameplay::PowerUpsMessage(PowerUpsType powerUps)
{
    const int value = static_cast<int>(powerUps);
    // The list index is the enum value: Freeze (2) shows entry 2 and hides the rest. A value
    // beyond the list hides every entry.
    for (std::size_t k = 0; k < powerUpsMessageList.size(); ++k)
        if (engine::SceneObject* msg = powerUpsMessageList[k].Get()) msg->SetActive(static_cast<int>(k) == value);
    if (engine::Animator* anim = powerUpsAnimation.Get()) anim->Play("PowerAnimation");
}

// The finish sequence: a burst at the player, the runners on the podium in their final order
// (the rest jump off and vanish), the camera swinging round to the podium.
#include <algorithm>
#include <string>

#include "engine/render/camera.h"
#include "engine/routine/routine_system.h"
#include "engine/tween/tweens.h"
#include "game/data/profile.h"
#include "game/presentation/feedback.h"
#include "game/race/character.h"
#include "game/race/gameplay.h"
#include "game/services/analytics.h"

namespace
{
const engine::Vector3 kBurstOffset{10, 10, 0};                     ///< from the player, where the first burst goes
const engine::Vector3 kPodiumCameraPosition{-18.7f, 3.14f, 1.46f}; ///< sub camera, local
const engine::Vector3 kPodiumCameraAngles{8.21f, 93.8f, 0.76f};    ///< sub camera, local degrees
constexpr float kStopBeforePodium = 15; ///< units from the nearest podium spot to where runners stand
constexpr float kStopPastLine = 45;     ///< without a podium, units past the line

int CurrentLevel()
{
    const Profile* p = Profile::Instance();
    return p ? p->Level() : 0;
}
} // namespace

float Gameplay::FinishStopX() const
{
    float stop = FinishX() + kStopPastLine;
    bool spot = false;
    for (const engine::Ref<engine::SceneObject>& ref : finishPositions)
        if (const engine::SceneObject* o = ref.Get()) {
            const float x = o->transform().Position().x - kStopBeforePodium;
            stop = spot ? std::min(stop, x) : x;
            spot = true;
        }
    return stop;
}

void Gameplay::Finish()
{
    HideBoxHint();
    engine::StartRoutine(*this, IEFinish());
}

void Gameplay::HideBoxHint()
{
    if (engine::SceneObject* hint = collectBoxText.Get()) hint->SetActive(false);
}

engine::Routine Gameplay::IEFinish()
{
    Analytics::LogEvent("level_" + std::to_string(CurrentLevel()) + "_finish");
    if (engine::SceneObject* fx = winFxNow.Get()) {
        if (const Character* pl = player.Get()) fx->transform().SetPosition(pl->transform().Position() + kBurstOffset);
        fx->SetActive(true);
    }
    co_await engine::WaitForSeconds(0.5f);

    SetPowerUps(PowerUpsType::None);
    // The standings as last computed, leader first.
    std::size_t place = 0;
    for (auto it = characterLinkedList.rbegin(); it != characterLinkedList.rend(); ++it, ++place) {
        Character* c = it->Get();
        if (!c) continue;
        if (place < finishPositions.size() && finishPositions[place].Get()) {
            c->Finish();
            engine::Transform& t = c->transform();
            t.SetParent(&finishPositions[place]->transform(), true);
            t.SetLocalPosition({0, 0, 0});
            t.SetLocalRotation(engine::Quaternion(1, 0, 0, 0));
            if (!c->Enemy()) Feedback::OnPodium(t);
        } else {
            c->FinishJumpAndFall();
            c->gameObject().SetActive(false);
        }
    }
    co_await engine::WaitForSeconds(0.5f);

    if (engine::Camera* cam = subCamera.Get()) {
        engine::Transform& t = cam->transform();
        engine::Tweens::LocalMove(t, kPodiumCameraPosition, 1);
        engine::Ref<engine::SceneObject> fx = winFx;
        engine::Tweens::LocalRotate(t, kPodiumCameraAngles, 1, engine::RotateMode::Fast).OnComplete([fx] {
            if (engine::SceneObject* o = fx.Get()) o->SetActive(true);
        });
    }
    Analytics::LogEvent("level_" + std::to_string(CurrentLevel() - 1) + "_complete");
    finishSequenceDone_ = true;
}

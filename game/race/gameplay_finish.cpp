// The finish sequence: a burst at the player, the runners on the podium in their final order
// (the rest jump off and vanish), the camera swinging round to the podium.
#include <algorithm>
#include <string>

#include "engine/render/bounds.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/routine/routine_system.h"
#include "engine/tween/tweens.h"
#include "game/data/profile.h"
#include "game/presentation/feedback.h"
#include "game/race/character.h"
#include "game/race/gameplay.h"
#include "game/race/podium_framing.h"
#include "game/services/analytics.h"

namespace
{
const engine::Vector3 kBurstOffset{10, 10, 0};                     ///< from the player, where the first burst goes
const engine::Vector3 kPodiumCameraPosition{-18.7f, 3.14f, 1.46f}; ///< sub camera, local
const engine::Vector3 kPodiumCameraAngles{8.21f, 93.8f, 0.76f};    ///< sub camera, local degrees
constexpr float kRiderTop = 4;          ///< units from a runner's origin to above its rider's head
constexpr float kPodiumMargin = 0.4f;   ///< units around what stands on a spot, kept in the picture
constexpr float kStopBeforePodium = 15; ///< units from the nearest podium spot to where runners stand
constexpr float kStopPastLine = 45;     ///< without a podium, units past the line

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

void Gameplay::MeasurePodium()
{
    podiumCorners_.clear();
    for (const engine::Ref<engine::SceneObject>& ref : finishPositions) {
        const engine::SceneObject* spot = ref.Get();
        if (!spot) continue;
        // What is drawn on the spot: its block and the runner standing on it, as they stand now.
        engine::Bounds box;
        bool drawn = false;
        for (const engine::MeshRenderer* m : spot->GetComponentsInChildren<engine::MeshRenderer>()) {
            const engine::Bounds b = m->WorldBounds();
            if (!drawn) box = b;
            box.Encapsulate(b.Min());
            box.Encapsulate(b.Max());
            drawn = true;
        }
        if (!drawn) {
            // Nothing drawn yet: a runner's size on the spot.
            const engine::Vector3 at = spot->transform().Position();
            box = engine::Bounds::FromMinMax(
                at - engine::Vector3(Character::radius, Character::groundY, Character::radius),
                at + engine::Vector3(Character::radius, kRiderTop, Character::radius));
        }
        // Room for the idle moves of legs, necks and heads.
        box.extents += engine::Vector3(kPodiumMargin);
        for (int k = 0; k < 8; ++k)
            podiumCorners_.push_back(
                box.center + box.extents * engine::Vector3(k & 1 ? 1.f : -1.f, k & 2 ? 1.f : -1.f, k & 4 ? 1.f : -1.f));
    }
}

engine::Vector3 Gameplay::PodiumCameraPosition() const
{
    const engine::Camera* cam = subCamera.Get();
    if (!cam || podiumCorners_.empty()) return kPodiumCameraPosition;
    const engine::Transform* rig = cam->transform().Parent();
    // The shot's own pose, in the world.
    const engine::Vector3 from = rig ? rig->TransformPoint(kPodiumCameraPosition) : kPodiumCameraPosition;
    const engine::Quaternion rotation =
        (rig ? rig->Rotation() : engine::Quaternion(1, 0, 0, 0)) * engine::math::Euler(kPodiumCameraAngles);
    podiumScratch_.assign(podiumCorners_.begin(), podiumCorners_.end());
    const engine::Matrix4 projection = cam->ProjectionMatrix();
    const engine::Vector3 at =
        FramePoints(from, rotation, projection[0][0], projection[1][1], podiumScratch_, podiumView_);
    return rig ? rig->InverseTransformPoint(at) : at;
}

void Gameplay::LateUpdate()
{
    if (!podiumFramed_) return;
    if (engine::Camera* cam = subCamera.Get()) cam->transform().SetLocalPosition(PodiumCameraPosition());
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
    Analytics::LogEvent("level_" + std::to_string(Profile::CurrentLevel()) + "_finish");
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

    MeasurePodium();
    if (engine::Camera* cam = subCamera.Get()) {
        engine::Transform& t = cam->transform();
        engine::Ref<Gameplay> self = this;
        engine::Tweens::LocalMove(t, PodiumCameraPosition(), 1).OnComplete([self] {
            if (Gameplay* gp = self.Get()) gp->podiumFramed_ = true;
        });
        engine::Ref<engine::SceneObject> fx = winFx;
        engine::Tweens::LocalRotate(t, kPodiumCameraAngles, 1, engine::RotateMode::Fast).OnComplete([fx] {
            if (engine::SceneObject* o = fx.Get()) o->SetActive(true);
        });
    }
    Analytics::LogEvent("level_" + std::to_string(Profile::CurrentLevel() - 1) + "_complete");
    finishSequenceDone_ = true;
}

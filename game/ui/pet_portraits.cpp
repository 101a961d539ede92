#include "game/ui/pet_portraits.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/instantiate.h"
#include "engine/assets/prefab.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_texture.h"
#include "game/content/asset_manager.h"
#include "game/race/character.h"
#include "game/util/ravo_utils.h"

namespace Ravo
{
namespace
{
/// Takes off what makes a pet a runner: its logic, its body and colliders, its aiming line.
template <class T>
void Strip(engine::World& world, engine::SceneObject& root)
{
    for (T* c : root.GetComponentsInChildren<T>(true)) world.DestroyImmediate(c);
}

/// The box around every mesh of the model (its own position when it has none).
engine::Bounds ModelBounds(const engine::SceneObject& root)
{
    bool any = false;
    engine::Bounds b(root.transform().Position(), {0, 0, 0});
    for (const engine::MeshRenderer* r : root.GetComponentsInChildren<engine::MeshRenderer>()) {
        const engine::Bounds rb = r->WorldBounds();
        if (!any) {
            b = rb;
            any = true;
        } else {
            b.Encapsulate(rb.Min());
            b.Encapsulate(rb.Max());
        }
    }
    return b;
}
} // namespace

engine::SceneObject* PetPortraitStudio::Seat(const std::string& pet) const
{
    for (const Sitting& s : sittings_)
        if (s.pet == pet) return s.stand.Get();
    return nullptr;
}

std::shared_ptr<engine::RenderTexture> PetPortraitStudio::Portrait(const std::string& pet)
{
    for (const Sitting& s : sittings_)
        if (s.pet == pet) return s.texture;
    AssetManager* assets = AssetManager::Instance();
    const engine::Prefab* model = assets ? assets->GetPet(pet) : nullptr;
    if (!model) {
        engine::Log::Errorf("[Shop] no pet model 'Pets/{}' for its portrait; the card shows the backdrop", pet);
        sittings_.push_back({pet, {}, nullptr});
        return nullptr;
    }
    engine::World& w = world();
    const engine::Vector3 at = origin + engine::Vector3(spacing * static_cast<float>(sittings_.size()), 0, 0);
    engine::SceneObject& table = w.CreateObject("Portrait " + pet, &transform());
    table.transform().SetPosition(at);
    // The copy is made inactive, so nothing of the runner wakes before it is taken off.
    engine::SceneObject& stand = w.CreateObject("Stand", &table.transform());
    stand.SetActive(false);
    engine::SceneObject& copy = engine::Instantiate(*model, &stand.transform());
    copy.transform().SetLocalPosition({0, 0, 0});
    Strip<Character>(w, copy);
    Strip<engine::Rigidbody>(w, copy);
    Strip<engine::Collider>(w, copy);
    Strip<engine::LineRenderer>(w, copy);
    RavoUtils::SetLayerRecursively(table, layer);
    stand.SetActive(true);

    // Framed from the front, a little from above and to the side, whatever the pet's size.
    engine::Bounds b = ModelBounds(copy);
    // The stand turns about the model's middle.
    const engine::Vector3 off(b.center.x - at.x, 0, b.center.z - at.z);
    copy.transform().SetPosition(copy.transform().Position() - off);
    b.center -= off;
    // Close enough that the pet fills most of the frame as it turns.
    const float radius = std::max({b.extents.x, b.extents.y, b.extents.z, 0.5f}) * 1.25f;
    const float half = std::max(fieldOfView, 5.f) * 0.5f * engine::math::Deg2Rad;
    const float distance = radius / std::sin(half) * 1.02f;
    const engine::Vector3 look = glm::normalize(engine::Vector3(-1.f, -0.35f, 0.75f));
    engine::SceneObject& camObj = w.CreateObject("Camera", &table.transform());
    camObj.SetLayer(layer);
    camObj.transform().SetPosition(b.center - look * distance);
    camObj.transform().SetRotation(engine::math::LookRotation(look));
    auto texture = std::make_shared<engine::RenderTexture>(size, size, 16);
    texture->name = "Portrait " + pet;
    texture->Create();
    engine::Camera& cam = camObj.AddComponent<engine::Camera>();
    cam.fieldOfView = fieldOfView;
    cam.nearClipPlane = std::max(0.1f, distance - radius * 2);
    cam.farClipPlane = distance + radius * 2;
    cam.clearFlags = engine::CameraClearFlags::SolidColor;
    cam.backgroundColor = backdrop;
    cam.cullingMask = 1u << static_cast<unsigned>(layer);
    cam.targetTexture = texture;
    sittings_.push_back({pet, engine::Ref<engine::SceneObject>(&stand), texture});
    return texture;
}

void PetPortraitStudio::Update()
{
    if (spinSpeed == 0) return;
    const float step = spinSpeed * engine::Time::UnscaledDeltaTime();
    for (const Sitting& s : sittings_) {
        engine::SceneObject* stand = s.stand.Get();
        if (!stand) continue;
        engine::Vector3 e = stand->transform().LocalEulerAngles();
        e.y = std::fmod(e.y + step, 360.f);
        stand->transform().SetLocalEulerAngles(e);
    }
}
} // namespace Ravo

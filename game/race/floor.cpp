#include "game/race/floor.h"

#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "game/race/hole.h"

void Floor::Awake()
{
    if (engine::SceneObject* l = leftRoad.Get()) {
        const engine::Vector3 s = l->transform().LocalScale();
        leftYZ_ = {s.y, s.z};
    }
    if (engine::SceneObject* r = rightRoad.Get()) {
        const engine::Vector3 s = r->transform().LocalScale();
        rightYZ_ = {s.y, s.z};
        // A template may leave the right piece empty: it takes the left piece's section.
        if (s.y == 0 || s.z == 0) rightYZ_ = leftYZ_;
    }
}

Hole* Floor::DugHole() const { return hole_.Get(); }

void Floor::Cover(engine::SceneObject* piece, float a, float b, const engine::Vector2& yz)
{
    if (!piece) return;
    engine::Transform& t = piece->transform();
    const float w = b - a;
    if (w <= 0) {
        // A zero-width piece would be a degenerate collision shape: it is switched off.
        t.SetLocalScale({0, yz.x, yz.y});
        piece->SetActive(false);
        return;
    }
    t.SetLocalScale({w, yz.x, yz.y});
    engine::Vector3 p = t.LocalPosition();
    p.x = a + w * 0.5f;
    t.SetLocalPosition(p);
    piece->SetActive(true);
}

void Floor::ReSpawn()
{
    diged_ = false;
    hole_.Reset();
    Cover(leftRoad.Get(), 0, length, leftYZ_);
    Cover(rightRoad.Get(), 0, 0, rightYZ_);
}

engine::Vector3 Floor::Dig(const engine::Vector3& target, float size)
{
    const engine::Vector3 p = transform().InverseTransformPoint(target);
    const float c = p.x > length - size ? length - size : p.x < size ? size : p.x;
    Cover(leftRoad.Get(), 0, c - size / 2, leftYZ_);
    Cover(rightRoad.Get(), c + size / 2, length, rightYZ_);
    return transform().TransformPoint({c, p.y, p.z});
}

void Floor::OnTriggerEnter(engine::Collider& other)
{
    engine::SceneObject& obj = other.gameObject();
    if (obj.Layer() != Hole::layer || !obj.ActiveInHierarchy()) return;
    Hole* hole = obj.GetComponent<Hole>();
    // A hole laid across two floors is dug by the first that meets it; the other leaves it be
    // (hiding it would leave a gap in the road with no hole to tell runners of it).
    if (hole && hole->Diged()) return;
    if (diged_) {
        obj.SetActive(false);
        return;
    }
    if (!hole) return;
    hole->SetDiged(true);
    diged_ = true;
    hole_ = hole;
    obj.transform().SetPosition(Dig(obj.transform().Position(), 2 * Hole::radius));
}

#include "engine/core/transform.h"

#include <algorithm>

#include "engine/core/scene_object.h"

namespace engine
{
void Transform::MarkDirty()
{
    ++version_;
    if (dirty_) return; // invariant: a dirty node's subtree is dirty already
    dirty_ = true;
    for (Transform* c : children_) c->MarkDirty();
}

void Transform::UpdateWorld() const
{
    if (!dirty_) return;
    Matrix4 local = glm::translate(Matrix4(1.f), localPosition_) * glm::mat4_cast(localRotation_) *
                    glm::scale(Matrix4(1.f), localScale_);
    if (parent_) {
        world_ = parent_->LocalToWorld() * local;
        worldRotation_ = parent_->Rotation() * localRotation_;
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
    }
    dirty_ = false;
}

void Transform::SetLocalPosition(const Vector3& p)
{
    localPosition_ = p;
    MarkDirty();
}

void Transform::SetLocalRotation(const Quaternion& q)
{
    localRotation_ = glm::normalize(q);
    MarkDirty();
}

Vector3 Transform::LocalEulerAngles() const { return math::ToEuler(localRotation_); }
void Transform::SetLocalEulerAngles(const Vector3& d) { SetLocalRotation(math::Euler(d)); }

void Transform::SetLocalScale(const Vector3& s)
{
    localScale_ = s;
    MarkDirty();
}

const Matrix4& Transform::LocalToWorld() const
{
    UpdateWorld();
    return world_;
}

Matrix4 Transform::WorldToLocal() const { return glm::inverse(LocalToWorld()); }

Vector3 Transform::Position() const { return Vector3(LocalToWorld()[3]); }

void Transform::SetPosition(const Vector3& p)
{
    if (parent_)
        SetLocalPosition(Vector3(parent_->WorldToLocal() * Vector4(p, 1.f)));
    else
        SetLocalPosition(p);
}

Quaternion Transform::Rotation() const
{
    UpdateWorld();
    return worldRotation_;
}

void Transform::SetRotation(const Quaternion& q)
{
    if (parent_)
        SetLocalRotation(glm::inverse(parent_->Rotation()) * q);
    else
        SetLocalRotation(q);
}

Vector3 Transform::EulerAngles() const { return math::ToEuler(Rotation()); }
void Transform::SetEulerAngles(const Vector3& d) { SetRotation(math::Euler(d)); }

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q)
{
    SetPosition(p);
    SetRotation(q);
}

Vector3 Transform::LossyScale() const
{
    Vector3 s = localScale_;
    for (Transform* t = parent_; t; t = t->parent_) s *= t->localScale_;
    return s;
}

Vector3 Transform::TransformPoint(const Vector3& p) const { return Vector3(LocalToWorld() * Vector4(p, 1.f)); }
Vector3 Transform::InverseTransformPoint(const Vector3& p) const { return Vector3(WorldToLocal() * Vector4(p, 1.f)); }
Vector3 Transform::TransformDirection(const Vector3& d) const { return Rotation() * d; }
Vector3 Transform::InverseTransformDirection(const Vector3& d) const { return glm::inverse(Rotation()) * d; }
Vector3 Transform::Forward() const { return Rotation() * Vector3(0, 0, 1); }
Vector3 Transform::Right() const { return Rotation() * Vector3(1, 0, 0); }
Vector3 Transform::Up() const { return Rotation() * Vector3(0, 1, 0); }

void Transform::Translate(const Vector3& delta, bool worldSpace)
{
    if (worldSpace)
        SetPosition(Position() + delta);
    else
        SetPosition(Position() + TransformDirection(delta));
}

void Transform::Rotate(const Vector3& degrees, bool worldSpace)
{
    const Quaternion r = math::Euler(degrees);
    if (worldSpace)
        SetRotation(r * Rotation());
    else
        SetLocalRotation(localRotation_ * r);
}

void Transform::LookAt(const Vector3& target, const Vector3& up)
{
    SetRotation(math::LookRotation(target - Position(), up));
}

void Transform::DetachFromParent()
{
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::find(sib.begin(), sib.end(), this));
    parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool keepWorld)
{
    if (parent == parent_) return;
    // Refuse cycles: a transform cannot go below itself.
    for (Transform* t = parent; t; t = t->parent_)
        if (t == this) return;
    const Vector3 wp = Position();
    const Quaternion wr = Rotation();
    const Vector3 ws = LossyScale();
    DetachFromParent();
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (keepWorld) {
        if (parent_) {
            localPosition_ = Vector3(parent_->WorldToLocal() * Vector4(wp, 1.f));
            localRotation_ = glm::normalize(glm::inverse(parent_->Rotation()) * wr);
            const Vector3 ps = parent_->LossyScale();
            localScale_ = Vector3(ps.x ? ws.x / ps.x : ws.x, ps.y ? ws.y / ps.y : ws.y, ps.z ? ws.z / ps.z : ws.z);
        } else {
            localPosition_ = wp;
            localRotation_ = wr;
            localScale_ = ws;
        }
    }
    dirty_ = false; // force the subtree to be marked afresh
    MarkDirty();
    owner_->OnParentChanged();
}

int Transform::SiblingIndex() const
{
    if (!parent_) return owner_->RootSiblingIndex();
    auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index)
{
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::find(sib.begin(), sib.end(), this));
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, this);
}

void Transform::SetAsLastSibling()
{
    if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

Transform* Transform::Find(std::string_view path) const
{
    const Transform* cur = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->Object().Name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

Transform* Transform::Root()
{
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

bool Transform::IsChildOf(const Transform& other) const
{
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}
} // namespace engine

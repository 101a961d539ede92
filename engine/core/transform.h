#pragma once
// Position, rotation and scale of a scene object, with parent and ordered children.
// The world matrix is cached and recomputed only after a change up the hierarchy.
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine
{
class SceneObject;

class Transform
{
public:
    explicit Transform(SceneObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& Object() const { return *owner_; }

    // Local pose, relative to the parent.
    const Vector3& LocalPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& p);
    const Quaternion& LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& q);
    Vector3 LocalEulerAngles() const;
    void SetLocalEulerAngles(const Vector3& degrees);
    const Vector3& LocalScale() const { return localScale_; }
    void SetLocalScale(const Vector3& s);

    // World pose.
    Vector3 Position() const;
    void SetPosition(const Vector3& p);
    Quaternion Rotation() const;
    void SetRotation(const Quaternion& q);
    Vector3 EulerAngles() const;
    void SetEulerAngles(const Vector3& degrees);
    /// Approximate world scale (product of the scales up the chain).
    Vector3 LossyScale() const;
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

    const Matrix4& LocalToWorld() const;
    Matrix4 WorldToLocal() const;
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const;
    Vector3 InverseTransformDirection(const Vector3& d) const;
    Vector3 Forward() const; ///< world +z of this object
    Vector3 Right() const;   ///< world +x
    Vector3 Up() const;      ///< world +y

    void Translate(const Vector3& delta, bool worldSpace = false);
    /// Rotates by Euler angles in degrees, in local space by default.
    void Rotate(const Vector3& degrees, bool worldSpace = false);
    void LookAt(const Vector3& worldTarget, const Vector3& up = Vector3(0, 1, 0));

    // Hierarchy.
    Transform* Parent() const { return parent_; }
    /// Re-parents; keepWorld keeps the world pose, otherwise the local pose is kept.
    void SetParent(Transform* parent, bool keepWorld = true);
    std::size_t ChildCount() const { return children_.size(); }
    Transform* GetChild(std::size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    const std::vector<Transform*>& Children() const { return children_; }
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    /// Child by name or by a path "A/B/C" below this transform; null when missing.
    Transform* Find(std::string_view path) const;
    Transform* Root();
    bool IsChildOf(const Transform& other) const;

    /// Bumped whenever the world pose of this transform may have changed (its own set or an
    /// ancestor's); systems compare it to see that code moved an object.
    uint32_t Version() const { return version_; }

private:
    friend class SceneObject;
    friend class World;
    void MarkDirty();
    void DetachFromParent();
    void UpdateWorld() const;

    SceneObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_{0, 0, 0};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1, 1, 1};
    mutable Matrix4 world_{1.f};
    mutable Quaternion worldRotation_{1, 0, 0, 0};
    mutable bool dirty_ = true;
    uint32_t version_ = 1;
};
} // namespace engine

#include "engine/physics/physics_registration.h"

#include <array>
#include <utility>

#include "engine/assets/component_registry.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace engine
{
namespace
{
using RC = RigidbodyConstraints;

constexpr std::array<std::pair<const char*, RC>, 10> kConstraintNames{{
    {"None", RC::None},
    {"FreezePositionX", RC::FreezePositionX},
    {"FreezePositionY", RC::FreezePositionY},
    {"FreezePositionZ", RC::FreezePositionZ},
    {"FreezeRotationX", RC::FreezeRotationX},
    {"FreezeRotationY", RC::FreezeRotationY},
    {"FreezeRotationZ", RC::FreezeRotationZ},
    {"FreezePosition", RC::FreezePosition},
    {"FreezeRotation", RC::FreezeRotation},
    {"FreezeAll", RC::FreezeAll},
}};
constexpr int kAllFlags = static_cast<int>(RC::FreezeAll);

bool ReadFlag(const nlohmann::json& j, int& out, std::string& error)
{
    if (j.is_number_integer()) {
        const auto v = j.get<int64_t>();
        if (v < 0 || (v & ~static_cast<int64_t>(kAllFlags)) != 0) {
            error = "constraints " + std::to_string(v) + " hold bits that are no constraint";
            return false;
        }
        out |= static_cast<int>(v);
        return true;
    }
    if (j.is_string()) {
        for (const auto& [name, value] : kConstraintNames)
            if (j.get_ref<const std::string&>() == name) {
                out |= static_cast<int>(value);
                return true;
            }
        error = "unknown constraint '" + j.get<std::string>() + "'";
        return false;
    }
    error = "expected a constraint name, a list of names or a number";
    return false;
}

/// "FreezeRotation", ["FreezeRotation", "FreezePositionZ"] or 120.
CustomCodec<RC> ConstraintsCodec()
{
    return {[](const nlohmann::json& j, RC& out, std::string& error) {
                int flags = 0;
                if (j.is_array()) {
                    for (const auto& e : j)
                        if (!ReadFlag(e, flags, error)) return false;
                } else if (!ReadFlag(j, flags, error)) {
                    return false;
                }
                out = static_cast<RC>(flags);
                return true;
            },
            [](const RC& c) {
                for (const auto& [name, value] : kConstraintNames)
                    if (value == c) return nlohmann::json(name);
                nlohmann::json list = nlohmann::json::array();
                for (const auto& [name, value] : kConstraintNames) {
                    const int v = static_cast<int>(value);
                    if ((v & (v - 1)) == 0 && v != 0 && HasAny(c, value)) list.push_back(name); // single flags
                }
                return list;
            }};
}
} // namespace

void RegisterPhysicsComponents(ComponentRegistry& reg)
{
    reg.Register<Rigidbody>("Rigidbody")
        .LR_FIELD(Rigidbody, mass_)
        .LR_FIELD(Rigidbody, drag_)
        .LR_FIELD(Rigidbody, angularDrag_)
        .LR_FIELD(Rigidbody, useGravity_)
        .LR_FIELD(Rigidbody, isKinematic_)
        .LR_FIELD(Rigidbody, startAsleep_)
        .LR_FIELD(Rigidbody, constraints_, ConstraintsCodec());
    reg.Register<Collider>("Collider")
        .LR_FIELD(Collider, isTrigger_)
        .LR_FIELD(Collider, center_)
        .LR_FIELD(Collider, friction_)
        .LR_FIELD(Collider, bounciness_);
    reg.Register<BoxCollider>("BoxCollider").Base<Collider>().LR_FIELD(BoxCollider, size_);
    reg.Register<SphereCollider>("SphereCollider").Base<Collider>().LR_FIELD(SphereCollider, radius_);
    reg.Register<CapsuleCollider>("CapsuleCollider")
        .Base<Collider>()
        .LR_FIELD(CapsuleCollider, radius_)
        .LR_FIELD(CapsuleCollider, height_)
        .LR_FIELD(CapsuleCollider, direction_);
}
} // namespace engine

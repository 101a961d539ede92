#include "engine/physics/physics_layers.h"

namespace engine
{
PhysicsLayers::PhysicsLayers() { masks_.fill(kAllLayers); }

bool PhysicsLayers::Collides(int a, int b) const
{
    if (!Valid(a) || !Valid(b)) return false;
    return (masks_[a] >> b) & 1u;
}

void PhysicsLayers::SetCollides(int a, int b, bool collides)
{
    if (!Valid(a) || !Valid(b)) return;
    if (collides) {
        masks_[a] |= 1u << b;
        masks_[b] |= 1u << a;
    } else {
        masks_[a] &= ~(1u << b);
        masks_[b] &= ~(1u << a);
    }
}

uint32_t PhysicsLayers::Mask(int layer) const { return Valid(layer) ? masks_[layer] : 0u; }

const std::string& PhysicsLayers::Name(int layer) const
{
    static const std::string none;
    return Valid(layer) ? names_[layer] : none;
}

void PhysicsLayers::SetName(int layer, std::string name)
{
    if (Valid(layer)) names_[layer] = std::move(name);
}

int PhysicsLayers::NameToLayer(std::string_view name) const
{
    if (name.empty()) return -1;
    for (int i = 0; i < kCount; ++i)
        if (names_[i] == name) return i;
    return -1;
}

uint32_t PhysicsLayers::GetMask(std::initializer_list<std::string_view> names) const
{
    uint32_t mask = 0;
    for (std::string_view n : names)
        if (int l = NameToLayer(n); l >= 0) mask |= 1u << l;
    return mask;
}
} // namespace engine

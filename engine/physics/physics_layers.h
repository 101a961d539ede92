#pragma once
// Numbered layers 0..31 and which pairs of layers meet. A collision object's filter group is
// 1 << its layer and its mask the row of its layer; queries take a mask of layers.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine
{
/// Every layer; the default mask of queries.
constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

class PhysicsLayers
{
public:
    static constexpr int kCount = 32;

    /// Every layer meets every layer; no names.
    PhysicsLayers();

    bool Collides(int a, int b) const;
    /// Symmetric: also sets (b, a).
    void SetCollides(int a, int b, bool collides);
    /// The layers that meet this one, as a mask.
    uint32_t Mask(int layer) const;

    /// Name of a layer ("" when unnamed or out of range).
    const std::string& Name(int layer) const;
    void SetName(int layer, std::string name);
    /// Number of the named layer, -1 when no layer has that name.
    int NameToLayer(std::string_view name) const;
    /// Mask of the named layers; unknown names add nothing.
    uint32_t GetMask(std::initializer_list<std::string_view> names) const;

    static bool Valid(int layer) { return layer >= 0 && layer < kCount; }

private:
    std::array<uint32_t, kCount> masks_;
    std::array<std::string, kCount> names_;
};
} // namespace engine

#pragma once
// A colour gradient: colour keys and alpha keys along t in [0, 1], blended linearly.
#include <vector>

#include "engine/core/math.h"

namespace engine
{
struct GradientColorKey
{
    Color color;
    float time = 0; ///< 0..1
};

struct GradientAlphaKey
{
    float alpha = 1;
    float time = 0; ///< 0..1
};

class Gradient
{
public:
    /// White at both ends.
    Gradient() = default;
    /// From a at t = 0 to b at t = 1 (alpha too).
    static Gradient TwoColor(const Color& a, const Color& b);

    /// Keys in any order; an empty list means white / opaque.
    void SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas);
    const std::vector<GradientColorKey>& ColorKeys() const { return colors_; }
    const std::vector<GradientAlphaKey>& AlphaKeys() const { return alphas_; }

    /// Colour at t (clamped to [0, 1]).
    Color Evaluate(float t) const;

private:
    std::vector<GradientColorKey> colors_;
    std::vector<GradientAlphaKey> alphas_;
};
} // namespace engine

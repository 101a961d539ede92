#include "engine/render/gradient.h"

#include <algorithm>

namespace engine
{
Gradient Gradient::TwoColor(const Color& a, const Color& b)
{
    Gradient g;
    g.SetKeys({{a, 0.f}, {b, 1.f}}, {{a.a, 0.f}, {b.a, 1.f}});
    return g;
}

void Gradient::SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas)
{
    colors_ = std::move(colors);
    alphas_ = std::move(alphas);
    std::stable_sort(colors_.begin(), colors_.end(), [](auto& a, auto& b) { return a.time < b.time; });
    std::stable_sort(alphas_.begin(), alphas_.end(), [](auto& a, auto& b) { return a.time < b.time; });
}

Color Gradient::Evaluate(float t) const
{
    t = std::clamp(t, 0.f, 1.f);
    Color c = Color::White();
    if (!colors_.empty()) {
        if (t <= colors_.front().time)
            c = colors_.front().color;
        else if (t >= colors_.back().time)
            c = colors_.back().color;
        else
            for (std::size_t i = 0; i + 1 < colors_.size(); ++i) {
                const auto& a = colors_[i];
                const auto& b = colors_[i + 1];
                if (t >= a.time && t <= b.time) {
                    const float span = b.time - a.time;
                    c = Color::Lerp(a.color, b.color, span > 0 ? (t - a.time) / span : 0.f);
                    break;
                }
            }
    }
    float alpha = 1.f;
    if (!alphas_.empty()) {
        if (t <= alphas_.front().time)
            alpha = alphas_.front().alpha;
        else if (t >= alphas_.back().time)
            alpha = alphas_.back().alpha;
        else
            for (std::size_t i = 0; i + 1 < alphas_.size(); ++i) {
                const auto& a = alphas_[i];
                const auto& b = alphas_[i + 1];
                if (t >= a.time && t <= b.time) {
                    const float span = b.time - a.time;
                    alpha = math::LerpUnclamped(a.alpha, b.alpha, span > 0 ? (t - a.time) / span : 0.f);
                    break;
                }
            }
    }
    c.a = alpha;
    return c;
}
} // namespace engine

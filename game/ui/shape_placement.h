#pragma once
// A UI node placed one way on tall screens and another on wide ones: the layout's own
// placement serves a canvas taller than it is wide (phones, tablets upright), the one given
// here a canvas at least as wide as it is tall (square windows, landscape). Switches whenever
// the screen's shape crosses over, so a window turned or resized is laid out again.
//
//   {"type": "ShapePlacement", "wideAnchorMin": [1, 0.5], "wideAnchorMax": [1, 0.5], "widePosition": [-470, 575]}
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace Ravo
{
class ShapePlacement : public engine::Component
{
public:
    void Awake() override;
    void OnEnable() override { Apply(); }
    void Update() override { Apply(); }

    /// The canvas this node lies on is at least as wide as it is tall.
    bool Wide() const;

    engine::Vector2 wideAnchorMin{0.5f, 0.5f};
    engine::Vector2 wideAnchorMax{0.5f, 0.5f};
    engine::Vector2 widePosition{0, 0}; ///< anchored position on a wide canvas
    bool wideResize = false;            ///< a size of its own on a wide canvas
    engine::Vector2 wideSizeDelta{0, 0};

private:
    void Apply();

    struct Placement
    {
        engine::Vector2 anchorMin, anchorMax, position, sizeDelta;
    };
    Placement tall_{};
    int applied_ = -1; ///< 0 tall, 1 wide, -1 not yet
};
} // namespace Ravo

#pragma once
// A frame-rate read-out on a UI text: frames counted over at least one second of real time,
// frames longer than 0.2 s (loads, pauses) left out, shown as frames per second.
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine
{
class Text;
}

class FPS : public engine::Component
{
public:
    void Awake() override;
    void Update() override;

    engine::Ref<engine::Text> fpsText; ///< the label; may be absent
    double time = 0;                   ///< real time of the last frame, seconds since start-up
    float seconds = 0;                 ///< real time counted so far
    int frames = 0;                    ///< frames counted so far

    /// Frames longer than this (seconds) are not counted.
    static constexpr float kLongestFrame = 0.2f;
};

#pragma once
// The progress bar at the top of the race screen: one marker per runner slides from the start
// (left) to the finish line (right); the player's marker is white and always drawn on top,
// each bot's marker has its rider's skin colour, the leader's marker wears a crown, and a
// fill under the bar grows with the player's progress.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine
{
class RectLayout;
}
class Character;

class TopBar : public engine::Component
{
public:
    /// One marker per runner (index = the runner's Index); the crown to the runner furthest on.
    void Init(const std::vector<engine::Ref<Character>>& characters);
    /// Moves a marker to a fraction of the track (clamped to 0..1); the player's also sets the fill.
    void SetPosition(int index, float position);
    /// The crown to one marker, drawn over the other bots'; the player's marker stays on top.
    void SetCrown(int index);

    /// Width of the bar in its own units (the length of the track on screen); measured again
    /// only when the screen changes size.
    float BarWidth() const;
    const std::vector<engine::Ref<engine::RectLayout>>& Dots() const { return dots; }
    int PlayerIndex() const { return playerIndex; }

    engine::Ref<engine::RectLayout> bar;  ///< the bar
    engine::Ref<engine::RectLayout> dot;  ///< marker template, also the player's marker; child 0 crown, 1 highlight
    engine::Ref<engine::RectLayout> fill; ///< the player's progress fill

private:
    std::vector<engine::Ref<engine::RectLayout>> dots;
    int playerIndex = 0;
    engine::Ref<engine::RectLayout> ins; ///< the marker being set up
    void Measure() const;
    mutable float barWidth_ = 0;      ///< cached BarWidth
    mutable float fillSpan_ = 0;      ///< width the fill's anchors span, without its sizeDelta
    mutable uint32_t measuredAt_ = 0; ///< Screen::Generation of the cache; 0: never
};

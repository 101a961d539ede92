#pragma once
// Settings for a whole branch of the UI: its alpha multiplies down the hierarchy (fading a
// screen), interactable=false disables every control below, blocksRaycasts=false lets
// pointers pass through the branch to whatever lies below.
#include "engine/ui/ui_behaviour.h"

namespace engine
{
class CanvasGroup : public UiBehaviour
{
public:
    CanvasGroup() : UiBehaviour(UiPart::Group) {}

    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;

    /// alpha times the alphas of the enabled groups above.
    float EffectiveAlpha() const;
};
} // namespace engine

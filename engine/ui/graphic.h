#pragma once
// Something the UI draws in its rect (an image, a text) and that pointers can hit.
// The colour that reaches the screen is color times the control tint (a button's pressed
// look), with alpha also times fadeAlpha (a toggle's check mark) and every CanvasGroup above.
#include "engine/core/math.h"
#include "engine/ui/rect.h"
#include "engine/ui/ui_behaviour.h"

namespace engine
{
class Canvas;

class Graphic : public UiBehaviour
{
public:
    Color color = Color::White();
    bool raycastTarget = true; ///< takes pointers (and hides what lies below from them)

    // Set by controls at run time, not by content.
    Color tint = Color::White(); ///< state tint of a Selectable
    float fadeAlpha = 1;         ///< shown/hidden fade of a Toggle's graphic

    Rect CanvasRect() const;
    Rect ScreenRect() const;
    /// Product of the alphas of every enabled CanvasGroup on this object and above.
    float GroupAlpha() const;
    /// The colour to draw with, alpha included.
    Color DrawColor() const;
    /// Topmost canvas above this graphic, or null.
    const Canvas* RootCanvas() const;

protected:
    Graphic() : UiBehaviour(UiPart::Graphic) {}
};
} // namespace engine

#pragma once
// Root of a UI: scales a portrait reference layout to the screen and orders itself among the
// other canvases. Canvases draw from the lowest sorting order up; equal orders draw in
// hierarchy order (for root objects, the order they were made). Screen-space overlay
// canvases draw after (and take pointers before) every screen-space camera canvas.
//
// Scaling, as a phone UI needs it: with ScaleWithScreenSize the scale factor blends the
// width ratio and the height ratio to the reference resolution in log space, by
// matchWidthOrHeight (0 = width, 1 = height). The default 0 fits the 1080-unit width exactly
// on every phone; taller phones (1080 x 2400) get a taller canvas and anchors spread the
// screens over the extra height. ScreenMatchMode::Expand takes the smaller of the two ratios
// instead: the width on screens narrower than the reference, the height on wider ones
// (tablets, square windows, landscape), so the whole reference layout is on every shape and
// anchors spread it over the extra width or height. A nested Canvas below another canvas is
// laid out like any other node; only the topmost canvas of a hierarchy sets scale and order.
#include "engine/core/object.h"
#include "engine/ui/ui_behaviour.h"
#include "engine/ui/ui_space.h"

namespace engine
{
enum class RenderMode : uint8_t
{
    ScreenSpaceOverlay, ///< drawn over everything, fills the screen
    ScreenSpaceCamera   ///< drawn by worldCamera at planeDistance; same layout as overlay
};

enum class CanvasScaleMode : uint8_t
{
    ConstantPixelSize,  ///< a fixed scaleFactor of pixels per canvas unit
    ScaleWithScreenSize ///< reference resolution fitted to the screen
};

enum class ScreenMatchMode : uint8_t
{
    MatchWidthOrHeight, ///< the width and height ratios blended by matchWidthOrHeight
    Expand              ///< the smaller ratio: the canvas is never smaller than the reference
};

class Canvas : public UiBehaviour
{
public:
    Canvas() : UiBehaviour(UiPart::Canvas) {}

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0; ///< higher draws later and takes pointers first
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1080, 1920}; ///< canvas units of the layout as designed
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0; ///< with MatchWidthOrHeight: 0 fits the width, 1 the height, between blends
    float scaleFactor = 1;        ///< pixels per canvas unit with ConstantPixelSize
    /// While this canvas is active, pointers never reach canvases below it (an open dialog):
    /// a pointer anywhere on the screen counts as over the UI.
    bool modal = false;
    Ref<SceneObject> worldCamera; ///< object with the camera of a ScreenSpaceCamera canvas
    float planeDistance = 100;    ///< world units in front of worldCamera

    /// Screen pixels per canvas unit, for the current screen size.
    float ScaleFactor() const;
    /// Size of the canvas in canvas units (the screen divided by the scale factor).
    Vector2 Size() const;
    /// The canvas fills the screen: its rect is (0, 0, Size()).
    UiSpace RootSpace() const;
    /// No canvas above this one in the hierarchy.
    bool IsRootCanvas() const;

    void OnEnable() override;
    void OnDisable() override;
};
} // namespace engine

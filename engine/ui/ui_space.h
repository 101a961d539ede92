#pragma once
// Geometry shared by layout, drawing and hit-testing.
//
// Canvas space: canvas units (reference pixels), origin at the canvas's lower-left corner, y
// up. Screen space is canvas space times the canvas's scale factor (screen pixels, origin
// bottom-left, as Input reports them). Each UI node has its own local space: its pivot at
// (0, 0), scaled by its Transform's local scale (x, y) and that of its ancestors. Rotation
// does not take part in layout or hit-testing (the renderer may spin a leaf, such as an icon).
#include "engine/ui/rect.h"

namespace engine
{
class Canvas;
class CanvasGroup;
class Graphic;
class RectLayout;
class RectMask;
class SceneObject;
class Transform;

/// Where one node sits: its rect in its own local units and the map from those to canvas units.
struct UiSpace
{
    Rect local;           ///< the node's rect relative to its pivot, local units
    Vector2 origin{0, 0}; ///< canvas position of the pivot (local (0, 0))
    Vector2 scale{1, 1};  ///< canvas units per local unit
    Vector2 ToCanvas(Vector2 p) const { return origin + p * scale; }
    Vector2 ToLocal(Vector2 p) const;
    Rect CanvasRect() const;
};

/// The UI parts of one object (each at most once), skipping components being destroyed.
struct UiNodeParts
{
    const RectLayout* layout = nullptr;
    const Graphic* graphic = nullptr;
    const CanvasGroup* group = nullptr;
    const RectMask* mask = nullptr;
    const Canvas* canvas = nullptr;
};
UiNodeParts ScanUiNode(const SceneObject& obj);

/// Space of a child from its parent's: a RectLayout places it by anchors; without one the
/// child has its parent's rect, moved by its local position.
UiSpace ChildSpace(const UiSpace& parent, const Transform& child, const RectLayout* layout);

/// Space of any node below (or being) a canvas, by walking up to the topmost canvas.
/// False (and a zero space) for a node under no canvas.
bool LocateUiNode(const Transform& node, UiSpace& out, const Canvas** rootCanvas = nullptr);
/// Canvas point to the node's local units; false when the node is under no canvas.
bool ScreenToLocalPoint(const Transform& node, Vector2 screen, Vector2& local);
} // namespace engine

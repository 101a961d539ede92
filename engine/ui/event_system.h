#pragma once
// The UI's world service. Each frame, right after input, it hit-tests every touch (and a
// hovering mouse) against the raycast targets of the active canvases and sends pointer
// events: enter/exit, down, up, click (down and up on the same object), and drags (to
// sliders and scroll views). It answers Input::IsPointerOverUI, takes the presses that begin
// over the UI away from the world (Input::GetWorldPointer*), and lists what to draw.
//
// Hit order, topmost first: overlay canvases before camera canvases, higher sorting order
// first, later siblings before earlier ones and children before their parent (the reverse
// of draw order). A graphic is hit when its object is active, it is enabled, raycastTarget is
// set, the point is inside its rect and inside every RectMask above, and no CanvasGroup above
// has blocksRaycasts off. A modal canvas stops the search: nothing below it is hit.
#include <cstdint>
#include <vector>

#include "engine/core/world_system.h"
#include "engine/input/input_state.h"
#include "engine/input/input_system.h"
#include "engine/ui/pointer_event.h"
#include "engine/ui/rect.h"
#include "engine/ui/ui_event.h"

namespace engine
{
class World;
class Canvas;
class Graphic;

struct UiRaycastHit
{
    const Graphic* graphic = nullptr; ///< topmost raycast target under the point, or null
    const Canvas* canvas = nullptr;   ///< its canvas, or the modal canvas that stopped the search
    bool OverUI() const { return canvas != nullptr; }
};

/// One graphic to draw, in draw order.
struct UiDrawItem
{
    const Graphic* graphic;
    const Canvas* canvas; ///< root canvas
    Rect canvasRect;      ///< canvas units
    Rect screenRect;      ///< pixels, origin bottom-left
    Color color;          ///< final colour, group alpha included
    bool clipped;         ///< clipRect applies (a RectMask above)
    Rect clipRect;        ///< pixels
    float rotation;       ///< degrees about the screen normal, summed over the local z rotations
    float alpha;          ///< what multiplies the graphic's own alpha: tint, fade and every CanvasGroup
};

class EventSystem : public WorldSystem, public PointerOverUIProvider
{
public:
    static constexpr int kOrder = InputSystem::kOrder + 100; ///< right after input
    explicit EventSystem(World& world);
    ~EventSystem() override;
    /// The world's event system, created on first use (every Canvas asks for it).
    static EventSystem& Of(World& world);

    int Order() const override { return kOrder; }
    void BeginFrame() override;

    /// Topmost target at a screen point (pixels, origin bottom-left).
    UiRaycastHit Raycast(Vector2 screenPoint);
    bool IsPointerOverUI(int fingerId) const override;
    /// This frame's state of a pointer (finger id, or -1 for the primary pointer); null if none.
    const PointerEvent* Pointer(int fingerId) const;

    /// Active root canvases, topmost first.
    const std::vector<const Canvas*>& CanvasesTopFirst();
    /// Every visible graphic of the active canvases, bottom first (clears out first).
    void CollectDrawList(std::vector<UiDrawItem>& out);

    float dragThreshold = 10; ///< pixels a pointer moves before a drag starts
    /// A button, toggle or drop-down took a click (after its own listeners ran): where the game
    /// answers every control alike, with its click sound.
    UiEvent<> onControlClicked;

    // Canvases register themselves while enabled.
    void AddCanvas(Canvas& c);
    void RemoveCanvas(Canvas& c);

private:
    struct PointerRecord
    {
        PointerEvent event;
        int64_t frame = -1; ///< frame of the last update
        bool live = false;  ///< the finger is still down (or the mouse hovers)
    };
    PointerRecord& Record(int id);
    const PointerRecord* FindRecord(int id) const;
    void Track(PointerRecord& r, const Touch& t);
    void Hover(PointerEvent& e, SceneObject* target);
    void Press(PointerEvent& e);
    void Drag(PointerEvent& e);
    void Release(PointerEvent& e, bool allowClick);

    World& world_;
    std::vector<Ref<Canvas>> canvases_;
    std::vector<const Canvas*> topFirst_;
    std::vector<PointerRecord> pointers_;
    std::vector<Ref<SceneObject>> chain_; ///< scratch for enter/exit
    std::vector<Ref<SceneObject>> chainOld_;
};
} // namespace engine

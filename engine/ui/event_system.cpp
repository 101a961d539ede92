#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_mask.h"

namespace engine
{
EventSystem& EventSystem::Of(World& world) { return world.System<EventSystem>(); }

namespace
{
// For two canvases of equal order: true when a is drawn after b (later in the hierarchy).
// Root objects keep their creation order as sibling order.
bool DrawnAfter(const Transform& a, const Transform& b)
{
    if (&a == &b) return false;
    auto depth = [](const Transform* t) {
        int d = 0;
        for (; t->Parent(); t = t->Parent()) ++d;
        return d;
    };
    const Transform* x = &a;
    const Transform* y = &b;
    int dx = depth(x), dy = depth(y);
    while (dx > dy) {
        if (x->Parent() == y) return true; // a is below b: children draw after their parent
        x = x->Parent();
        --dx;
    }
    while (dy > dx) {
        if (y->Parent() == x) return false;
        y = y->Parent();
        --dy;
    }
    while (x->Parent() != y->Parent()) {
        x = x->Parent();
        y = y->Parent();
    }
    if (!x->Parent()) return x->Object().InstanceId() > y->Object().InstanceId();
    return x->SiblingIndex() > y->SiblingIndex();
}

bool SkipsSubtree(const UiNodeParts& parts, bool isRoot)
{
    return !isRoot && parts.canvas && !parts.canvas->Enabled(); // a disabled nested canvas hides its branch
}

const Graphic* HitNode(const Transform& t, const UiSpace& parentSpace, Vector2 p, bool isRoot)
{
    const SceneObject& o = t.Object();
    if (!o.ActiveInHierarchy()) return nullptr;
    const UiNodeParts parts = ScanUiNode(o);
    if (SkipsSubtree(parts, isRoot)) return nullptr;
    if (parts.group && parts.group->Enabled() && !parts.group->blocksRaycasts) return nullptr;
    const UiSpace s = isRoot ? parentSpace : ChildSpace(parentSpace, t, parts.layout);
    const Rect r = s.CanvasRect();
    if (parts.mask && parts.mask->Enabled() && !r.Contains(p)) return nullptr;
    const auto& kids = t.Children();
    for (std::size_t i = kids.size(); i-- > 0;)
        if (const Graphic* g = HitNode(*kids[i], s, p, false)) return g;
    if (parts.graphic && parts.graphic->Enabled() && parts.graphic->raycastTarget && r.Contains(p))
        return parts.graphic;
    return nullptr;
}

struct DrawState
{
    const Canvas* canvas;
    float scale;
    std::vector<UiDrawItem>* out;
};

void DrawNode(const Transform& t, const UiSpace& parentSpace, float alpha, bool clipped, Rect clip, float rotation,
              bool isRoot, const DrawState& ds)
{
    const SceneObject& o = t.Object();
    if (!o.ActiveInHierarchy()) return;
    const UiNodeParts parts = ScanUiNode(o);
    if (SkipsSubtree(parts, isRoot)) return;
    if (parts.group && parts.group->Enabled()) alpha *= parts.group->alpha;
    if (alpha <= 0) return; // nothing below can show
    const UiSpace s = isRoot ? parentSpace : ChildSpace(parentSpace, t, parts.layout);
    const Rect r = s.CanvasRect();
    if (!isRoot && t.LocalRotation() != Quaternion(1, 0, 0, 0)) {
        float z = math::ToEuler(t.LocalRotation()).z;
        rotation += z > 180 ? z - 360 : z;
    }
    if (const Graphic* g = parts.graphic; g && g->Enabled()) {
        const float a = g->tint.a * g->fadeAlpha * alpha;
        Color c{g->color.r * g->tint.r, g->color.g * g->tint.g, g->color.b * g->tint.b, g->color.a * a};
        const auto* img = dynamic_cast<const Image*>(g);
        const bool shows = c.a > 0 || (img && img->gradient && img->topColor.a * a > 0);
        if (shows) ds.out->push_back({g, ds.canvas, r, r.Scaled(ds.scale), c, clipped, clip, rotation, a});
    }
    if (parts.mask && parts.mask->Enabled()) {
        const Rect mr = r.Scaled(ds.scale);
        clip = clipped ? clip.Intersect(mr) : mr;
        clipped = true;
    }
    for (const Transform* child : t.Children()) DrawNode(*child, s, alpha, clipped, clip, rotation, false, ds);
}

// First object from `from` up whose active, enabled components include an H.
template <class H>
SceneObject* FindHandlerObject(SceneObject* from, H** handler = nullptr)
{
    for (Transform* t = from ? &from->transform() : nullptr; t; t = t->Parent()) {
        SceneObject& o = t->Object();
        if (!o.ActiveInHierarchy()) continue;
        for (const auto& c : o.Components())
            if (!c->IsDestroying() && c->Enabled())
                if (auto* h = dynamic_cast<H*>(c.get())) {
                    if (handler) *handler = h;
                    return &o;
                }
    }
    return nullptr;
}

// Calls f on every active, enabled H of one object; handlers may destroy things meanwhile.
template <class H, class F>
void SendTo(SceneObject* obj, F&& f)
{
    if (!obj || !obj->ActiveInHierarchy()) return;
    std::vector<Ref<Component>> targets;
    for (const auto& c : obj->Components())
        if (!c->IsDestroying() && c->Enabled() && dynamic_cast<H*>(c.get())) targets.emplace_back(c.get());
    for (const Ref<Component>& r : targets) {
        Component* c = r.Get();
        if (!c || !c->IsActiveAndEnabled()) continue;
        f(*dynamic_cast<H*>(c));
    }
}
} // namespace

EventSystem::EventSystem(World& world) : world_(world)
{
    pointers_.reserve(11);
    topFirst_.reserve(16);
    canvases_.reserve(16);
    InputSystem::Of(world).SetPointerOverUIProvider(this);
}

EventSystem::~EventSystem()
{
    if (auto* in = world_.FindSystem<InputSystem>(); in && in->State().overUI == this)
        in->SetPointerOverUIProvider(nullptr);
}

void EventSystem::AddCanvas(Canvas& c)
{
    for (const Ref<Canvas>& r : canvases_)
        if (r.Get() == &c) return;
    canvases_.emplace_back(&c);
}

void EventSystem::RemoveCanvas(Canvas& c)
{
    std::erase_if(canvases_, [&](const Ref<Canvas>& r) { return !r.Get() || r.Get() == &c; });
}

const std::vector<const Canvas*>& EventSystem::CanvasesTopFirst()
{
    topFirst_.clear();
    for (const Ref<Canvas>& r : canvases_) {
        const Canvas* c = r.Get();
        if (c && !c->IsDestroying() && c->IsActiveAndEnabled() && c->IsRootCanvas()) topFirst_.push_back(c);
    }
    std::sort(topFirst_.begin(), topFirst_.end(), [](const Canvas* a, const Canvas* b) {
        if (a->renderMode != b->renderMode) return a->renderMode == RenderMode::ScreenSpaceOverlay;
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder > b->sortingOrder;
        return DrawnAfter(a->transform(), b->transform());
    });
    return topFirst_;
}

UiRaycastHit EventSystem::Raycast(Vector2 screenPoint)
{
    for (const Canvas* c : CanvasesTopFirst()) {
        const Vector2 p = screenPoint / c->ScaleFactor();
        if (const Graphic* g = HitNode(c->transform(), c->RootSpace(), p, true)) return {g, c};
        if (c->modal) return {nullptr, c};
    }
    return {};
}

void EventSystem::CollectDrawList(std::vector<UiDrawItem>& out)
{
    out.clear();
    const auto& canvases = CanvasesTopFirst();
    for (std::size_t i = canvases.size(); i-- > 0;) {
        const Canvas* c = canvases[i];
        const DrawState ds{c, c->ScaleFactor(), &out};
        DrawNode(c->transform(), c->RootSpace(), 1.f, false, Rect{}, 0.f, true, ds);
    }
}

EventSystem::PointerRecord& EventSystem::Record(int id)
{
    for (PointerRecord& r : pointers_)
        if (r.event.pointerId == id) return r;
    pointers_.emplace_back();
    pointers_.back().event.pointerId = id;
    return pointers_.back();
}

const EventSystem::PointerRecord* EventSystem::FindRecord(int id) const
{
    for (const PointerRecord& r : pointers_)
        if (r.event.pointerId == id) return &r;
    return nullptr;
}

const PointerEvent* EventSystem::Pointer(int fingerId) const
{
    const InputState& in = InputSystem::Of(world_).State();
    const int id = fingerId < 0 && in.primaryFinger >= 0 ? in.primaryFinger : fingerId;
    const PointerRecord* r = FindRecord(id);
    return r && r->frame == in.frame ? &r->event : nullptr;
}

bool EventSystem::IsPointerOverUI(int fingerId) const
{
    const PointerEvent* e = Pointer(fingerId);
    return e && e->overUI;
}

void EventSystem::BeginFrame()
{
    const InputState& in = InputSystem::Of(world_).State();
    // A mouse that starts pressing stops hovering first, so its press finds the control entered.
    if (in.primaryFinger >= 0)
        for (PointerRecord& r : pointers_)
            if (r.event.pointerId == -1 && r.live) {
                Hover(r.event, nullptr);
                r.live = false;
            }
    for (const Touch& t : in.touches) {
        std::size_t index = &Record(t.fingerId) - pointers_.data();
        PointerRecord& r = pointers_[index];
        if (t.phase == TouchPhase::Began && r.live) Release(r.event, false); // its end was never seen
        if (t.phase == TouchPhase::Began || !r.live) {
            const Ref<SceneObject> hovered = r.live ? r.event.hovered : Ref<SceneObject>();
            r.event = PointerEvent{};
            r.event.pointerId = t.fingerId;
            r.event.hovered = hovered;
            r.live = true;
        }
        r.frame = in.frame;
        Track(r, t);
        // The UI takes the press it is under first; the world sees only what it did not take.
        if (t.phase == TouchPhase::Began && t.fingerId == in.primaryFinger && r.event.overUI)
            InputSystem::Of(world_).TakePrimaryPress();
    }

    // A mouse hovering with no button down highlights what it is over.
    if (in.mousePresent && in.primaryFinger < 0) {
        PointerRecord& r = Record(-1);
        r.live = true;
        r.frame = in.frame;
        PointerEvent& e = r.event;
        e.delta = in.mousePosition - e.position;
        e.position = in.mousePosition;
        const UiRaycastHit hit = Raycast(e.position);
        e.hit = const_cast<Graphic*>(hit.graphic);
        e.overUI = hit.OverUI();
        Hover(e, hit.graphic ? &const_cast<Graphic*>(hit.graphic)->gameObject() : nullptr);
    }

    // The back key goes to the topmost canvas that takes it.
    if (Input::BackKeyDown())
        for (const Canvas* c : CanvasesTopFirst()) {
            BackKeyHandler* handler = nullptr;
            if (FindHandlerObject<BackKeyHandler>(const_cast<SceneObject*>(&c->gameObject()), &handler) && handler &&
                handler->OnBackKey()) {
                InputSystem::Of(world_).TakeBackKey();
                break;
            }
        }

    // Pointers that vanished without an end (input reset): let go without a click.
    for (PointerRecord& r : pointers_) {
        if (!r.live || r.frame == in.frame) continue;
        if (r.event.pointerId >= 0) Release(r.event, false);
        Hover(r.event, nullptr);
        r.live = false;
    }
}

void EventSystem::Track(PointerRecord& r, const Touch& t)
{
    PointerEvent& e = r.event;
    e.position = t.position;
    e.delta = t.phase == TouchPhase::Began ? Vector2(0, 0) : t.deltaPosition;
    const UiRaycastHit hit = Raycast(t.position);
    e.hit = const_cast<Graphic*>(hit.graphic);
    e.overUI = hit.OverUI();
    Hover(e, hit.graphic ? &const_cast<Graphic*>(hit.graphic)->gameObject() : nullptr);
    switch (t.phase) {
    case TouchPhase::Began: Press(e); break;
    case TouchPhase::Moved:
    case TouchPhase::Stationary: Drag(e); break;
    case TouchPhase::Ended:
    case TouchPhase::Canceled:
        Drag(e);
        Release(e, t.phase == TouchPhase::Ended);
        Hover(e, nullptr); // a lifted finger is over nothing
        r.live = false;
        break;
    }
}

void EventSystem::Hover(PointerEvent& e, SceneObject* target)
{
    SceneObject* old = e.hovered.Get();
    if (old == target) return;
    chainOld_.clear();
    chain_.clear();
    for (Transform* t = old ? &old->transform() : nullptr; t; t = t->Parent()) chainOld_.emplace_back(&t->Object());
    for (Transform* t = target ? &target->transform() : nullptr; t; t = t->Parent()) chain_.emplace_back(&t->Object());
    // Objects above both keep the pointer; the others leave or gain it.
    auto inChain = [](const std::vector<Ref<SceneObject>>& chain, SceneObject* o) {
        return std::any_of(chain.begin(), chain.end(), [o](const Ref<SceneObject>& r) { return r.Get() == o; });
    };
    e.hovered = target;
    const auto& leaving = chainOld_;
    const auto& entering = chain_;
    for (const Ref<SceneObject>& r : leaving)
        if (SceneObject* o = r.Get(); o && !inChain(entering, o))
            SendTo<PointerExitHandler>(o, [&](PointerExitHandler& h) { h.OnPointerExit(e); });
    for (const Ref<SceneObject>& r : entering)
        if (SceneObject* o = r.Get(); o && !inChain(leaving, o))
            SendTo<PointerEnterHandler>(o, [&](PointerEnterHandler& h) { h.OnPointerEnter(e); });
}

void EventSystem::Press(PointerEvent& e)
{
    e.pressPosition = e.position;
    e.eligibleForClick = true;
    e.dragging = false;
    SceneObject* start = e.hovered.Get();
    DragHandler* dragHandler = nullptr;
    e.drag = FindHandlerObject<DragHandler>(start, &dragHandler);
    e.useDragThreshold = !dragHandler || dragHandler->UsesDragThreshold();
    SceneObject* pressed = FindHandlerObject<PointerDownHandler>(start);
    if (!pressed) pressed = FindHandlerObject<PointerClickHandler>(start);
    e.press = pressed;
    if (pressed && FindHandlerObject<PointerDownHandler>(pressed) == pressed)
        SendTo<PointerDownHandler>(pressed, [&](PointerDownHandler& h) { h.OnPointerDown(e); });
}

void EventSystem::Drag(PointerEvent& e)
{
    SceneObject* d = e.drag.Get();
    if (!d || !d->ActiveInHierarchy()) {
        e.dragging = false;
        return;
    }
    const bool moving = e.delta != Vector2(0, 0);
    if (!e.dragging && moving && (!e.useDragThreshold || glm::length(e.position - e.pressPosition) >= dragThreshold)) {
        e.dragging = true;
        SendTo<DragHandler>(d, [&](DragHandler& h) { h.OnBeginDrag(e); });
    }
    if (!e.dragging) return;
    if (e.press.Get() != e.drag.Get()) {
        // Another object takes the drag: the press ends without a click.
        if (SceneObject* p = e.press.Get()) SendTo<PointerUpHandler>(p, [&](PointerUpHandler& h) { h.OnPointerUp(e); });
        e.eligibleForClick = false;
        e.press.Reset();
    }
    if (moving)
        if (SceneObject* dd = e.drag.Get()) SendTo<DragHandler>(dd, [&](DragHandler& h) { h.OnDrag(e); });
}

void EventSystem::Release(PointerEvent& e, bool allowClick)
{
    if (SceneObject* p = e.press.Get()) SendTo<PointerUpHandler>(p, [&](PointerUpHandler& h) { h.OnPointerUp(e); });
    SceneObject* p = e.press.Get();
    if (allowClick && e.eligibleForClick && p && FindHandlerObject<PointerClickHandler>(e.hovered.Get()) == p)
        SendTo<PointerClickHandler>(p, [&](PointerClickHandler& h) { h.OnPointerClick(e); });
    if (e.dragging)
        if (SceneObject* d = e.drag.Get()) SendTo<DragHandler>(d, [&](DragHandler& h) { h.OnEndDrag(e); });
    e.press.Reset();
    e.drag.Reset();
    e.dragging = false;
    e.eligibleForClick = false;
}
} // namespace engine

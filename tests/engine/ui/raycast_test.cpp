#include <functional>
#include <string>

#include "ui_fixture.h"

using namespace uitest;

namespace
{
class RaycastTest : public UiTest
{
protected:
    Canvas& canvas = ui::CreateCanvas(world, "Canvas");
    Transform& root = canvas.transform();
    Image& a = Box(root, "A", {0, 0, 500, 500});
    Image& b = Box(root, "B", {250, 250, 500, 500}); // later sibling: above A where they overlap
    Image& aChild = Box(a.transform(), "AChild", {50, 50, 100, 100});

    const Graphic* HitAt(Vector2 p) { return events.Raycast(p).graphic; }
};
} // namespace

namespace
{
// A canvas with two overlapping boxes and a child of the lower one.
struct Scene
{
    World world;
    Canvas& canvas = ui::CreateCanvas(world, "Canvas");
    Image& a = Make(canvas.transform(), "A", {0, 0, 500, 500});
    Image& b = Make(canvas.transform(), "B", {250, 250, 500, 500});
    Image& aChild = Make(a.transform(), "AChild", {50, 50, 100, 100});

    static Image& Make(Transform& parent, const char* name, Rect r)
    {
        Image& img = ui::CreateImage(parent, name);
        ui::Layout(img).Place({0, 0}, r.Size(), r.Min());
        return img;
    }
};
} // namespace

TEST(Raycast, PicksTheTopmostVisibleTargetInReverseDrawOrder)
{
    using Pick = Image* (*)(Scene&);
    const Pick A = [](Scene&s) { return &s.a; }, B = [](Scene&s) { return &s.b; },
               Child = [](Scene&s) { return &s.aChild; }, None = [](Scene&) -> Image * { return nullptr; };
    const struct
    {
        const char* what;
        void (*change)(Scene&);
        Vector2 point;
        Pick want;
    } cases[] = {
        {"later sibling is above", [](Scene&) {}, {300, 300}, B},
        {"outside the later sibling", [](Scene&) {}, {100, 300}, A},
        {"child above its parent", [](Scene&) {}, {60, 60}, Child},
        {"nothing there", [](Scene&) {}, {900, 1500}, None},
        {"upper and right edges are outside", [](Scene&) {}, {500, 100}, None},
        {"not a raycast target", [](Scene& s) { s.b.raycastTarget = false; }, {300, 300}, A},
        {"inactive object", [](Scene& s) { s.b.gameObject().SetActive(false); }, {300, 300}, A},
        {"disabled graphic", [](Scene& s) { s.b.SetEnabled(false); }, {300, 300}, A},
        {"reordered below", [](Scene& s) { s.b.transform().SetAsFirstSibling(); }, {300, 300}, A},
        {"canvas disabled", [](Scene& s) { s.canvas.SetEnabled(false); }, {300, 300}, None},
        {"group lets pointers through",
         [](Scene& s) { s.b.gameObject().AddComponent<CanvasGroup>().blocksRaycasts = false; },
         {300, 300},
         A},
        {"non-interactable group still blocks",
         [](Scene& s) { s.b.gameObject().AddComponent<CanvasGroup>().interactable = false; },
         {300, 300},
         B},
        {"invisible group still blocks",
         [](Scene& s) { s.b.gameObject().AddComponent<CanvasGroup>().alpha = 0; },
         {300, 300},
         B},
        {"a parent's group lets pointers through its children",
         [](Scene& s) { s.a.gameObject().AddComponent<CanvasGroup>().blocksRaycasts = false; },
         {60, 60},
         None},
        {"a disabled group does nothing",
         [](Scene& s) {
             auto& g = s.a.gameObject().AddComponent<CanvasGroup>();
             g.blocksRaycasts = false;
             g.SetEnabled(false);
         },
         {60, 60},
         Child},
        {"a mask hides the part of a child outside it",
         [](Scene& s) {
             s.a.gameObject().AddComponent<RectMask>();
             ui::Layout(s.aChild).SetAnchoredPosition({450, 0});
         },
         {520, 50},
         None},
        {"without the mask the child sticks out",
         [](Scene& s) {
             ui::Layout(s.aChild).SetAnchoredPosition({450, 0});
         },
         {520, 50},
         Child},
        {"scaled down, the child shrinks with its parent",
         [](Scene& s) {
             s.a.transform().SetLocalScale({0.5f, 0.5f, 1});
         },
         {100, 100},
         A},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s;
        c.change(s);
        const Graphic* hit = EventSystem::Of(s.world).Raycast(c.point).graphic;
        EXPECT_EQ(hit, c.want(s)) << "hit " << (hit ? hit->gameObject().Name() : "nothing");
    }
}

TEST_F(RaycastTest, PointerOverUIFollowsEachFingerFrameByFrame)
{
    EXPECT_FALSE(Input::IsPointerOverUI());
    pointer.Press({300, 300}, 0);
    pointer.Press({900, 1500}, 1);
    Frame();
    EXPECT_TRUE(Input::IsPointerOverUI());
    EXPECT_TRUE(Input::IsPointerOverUI(Input::GetTouch(0).fingerId));
    EXPECT_FALSE(Input::IsPointerOverUI(Input::GetTouch(1).fingerId));
    EXPECT_FALSE(Input::IsPointerOverUI(7)) << "no such finger";
    ASSERT_NE(events.Pointer(0), nullptr);
    EXPECT_EQ(events.Pointer(0)->hit.Get(), &b);

    pointer.Move({900, 1400}, 0); // slides off the UI
    pointer.Move({100, 100}, 1);  // slides onto it
    Frame();
    EXPECT_FALSE(Input::IsPointerOverUI(0));
    EXPECT_TRUE(Input::IsPointerOverUI(1));

    pointer.Release(0);
    pointer.Release(1);
    Frame();
    EXPECT_TRUE(Input::IsPointerOverUI(1)) << "still known in the frame it lifts";
    Frame();
    EXPECT_FALSE(Input::IsPointerOverUI(1));
    EXPECT_FALSE(Input::IsPointerOverUI());
}

TEST_F(RaycastTest, HoveringMouseCountsAsThePrimaryPointer)
{
    input.Push(RawInputEvent::Pointer(RawInputEvent::Kind::PointerMove, kMousePointerId, {300, 300}));
    Frame();
    EXPECT_TRUE(Input::IsPointerOverUI());
    input.Push(RawInputEvent::Pointer(RawInputEvent::Kind::PointerMove, kMousePointerId, {900, 1500}));
    Frame();
    EXPECT_FALSE(Input::IsPointerOverUI());
}

TEST_F(RaycastTest, HigherSortingOrderIsAboveAndEqualOrdersStackByCreation)
{
    Canvas& low = ui::CreateCanvas(world, "Low", -5);
    Image& lowBox = Box(low.transform(), "LowBox", {0, 0, 1080, 1920});
    EXPECT_EQ(HitAt({300, 300}), &b);
    EXPECT_EQ(HitAt({900, 1500}), &lowBox) << "lower canvases get what the upper ones leave";

    Canvas& same = ui::CreateCanvas(world, "Same", 0);
    Image& sameBox = Box(same.transform(), "SameBox", {0, 0, 1080, 1920});
    EXPECT_EQ(HitAt({300, 300}), &sameBox) << "equal order: the later root is above";
    same.sortingOrder = -1;
    EXPECT_EQ(HitAt({300, 300}), &b);

    Canvas& camera = ui::CreateCanvas(world, "World", 100);
    camera.renderMode = RenderMode::ScreenSpaceCamera;
    Box(camera.transform(), "CameraBox", {0, 0, 1080, 1920});
    EXPECT_EQ(HitAt({300, 300}), &b) << "overlay canvases are above camera canvases";

    const auto& order = events.CanvasesTopFirst();
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order[0], &canvas);
    EXPECT_EQ(order[1], &same);
    EXPECT_EQ(order[2], &low);
    EXPECT_EQ(order[3], &camera);
}

TEST_F(RaycastTest, ModalCanvasBlocksEverythingBelowIt)
{
    int clicks = 0;
    Button& under = ui::CreateButton(root, "Under", "X");
    ui::Layout(under).Place({0, 0}, {200, 200}, {800, 1600});
    under.onClick.AddListener([&] { ++clicks; });

    Canvas& dialog = ui::CreateCanvas(world, "Dialog", 10);
    dialog.modal = true;
    Image& panel = Box(dialog.transform(), "Panel", {100, 100, 300, 300});

    const UiRaycastHit outside = events.Raycast({900, 1700});
    EXPECT_EQ(outside.graphic, nullptr);
    EXPECT_EQ(outside.canvas, &dialog);
    EXPECT_TRUE(outside.OverUI());
    EXPECT_EQ(events.Raycast({200, 200}).graphic, &panel);

    Tap({900, 1700});
    EXPECT_EQ(clicks, 0) << "the button below the open dialog is out of reach";
    pointer.Press({900, 1700});
    Frame();
    EXPECT_TRUE(Input::IsPointerOverUI()) << "a tap beside the dialog is not a tap on the game";
    pointer.Release();
    Frame();

    dialog.gameObject().SetActive(false);
    Tap({900, 1700});
    EXPECT_EQ(clicks, 1);
}

TEST_F(RaycastTest, NestedCanvasIsLaidOutAsANodeOfItsRoot)
{
    Image& holder = Box(root, "Holder", {600, 600, 200, 200});
    holder.gameObject().AddComponent<Canvas>().sortingOrder = -100; // ignored: not a root
    Image& inner = Box(holder.transform(), "Inner", {0, 0, 50, 50});
    EXPECT_EQ(events.CanvasesTopFirst().size(), 1u);
    EXPECT_EQ(HitAt({610, 610}), &inner);
    holder.gameObject().GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_EQ(HitAt({610, 610}), &b) << "a disabled nested canvas hides its branch";
}

TEST_F(RaycastTest, APressThatBeginsOnTheUIIsNeverTheWorldsAndOneThatBeginsOffItIs)
{
    struct World3
    {
        bool down, held, up;
        bool operator==(const World3&) const = default;
    };
    const auto seen = [] {
        return World3{Input::GetWorldPointerDown(), Input::GetWorldPointer(), Input::GetWorldPointerUp()};
    };
    struct Case
    {
        const char* name;
        Vector2 press, release;
        bool world; ///< the world sees the press, its hold and its release
    };
    for (const Case& c : {Case{"on the UI, lifted on it", {300, 300}, {300, 300}, false},
                          Case{"on the UI, slid off", {300, 300}, {900, 1500}, false},
                          Case{"off the UI, lifted off it", {900, 1500}, {900, 1500}, true},
                          Case{"off the UI, slid onto it", {900, 1500}, {300, 300}, true}}) {
        SCOPED_TRACE(c.name);
        pointer.Press(c.press);
        Frame();
        EXPECT_TRUE(Input::GetMouseButtonDown(0)) << "the raw pointer sees every press";
        EXPECT_EQ(seen(), (World3{c.world, c.world, false}));
        pointer.Move(c.release);
        Frame();
        EXPECT_EQ(seen(), (World3{false, c.world, false}));
        pointer.Release(c.release);
        Frame();
        EXPECT_TRUE(Input::GetMouseButtonUp(0));
        EXPECT_EQ(seen(), (World3{false, false, c.world}));
        Frame();
        EXPECT_EQ(seen(), (World3{false, false, false}));
    }
}

// Game code reading touches and asking the UI whether they landed on it, as the race and the
// home screen do: a tap on a button is the button's, a tap elsewhere is the game's.
#include "ui_fixture.h"

using namespace uitest;

namespace
{
class TapWatcher : public Component
{
public:
    int nonUiTaps = 0, uiTaps = 0, aims = 0;
    void Update() override
    {
        if (Input::TouchCount() > 0) {
            const Touch& t = Input::GetTouch(0);
            if (t.phase == TouchPhase::Began) (Input::IsPointerOverUI(t.fingerId) ? uiTaps : nonUiTaps)++;
        }
        if (Input::GetMouseButtonDown(0) && !Input::IsPointerOverUI()) ++aims;
    }
};
} // namespace

TEST_F(UiTest, TapsOnButtonsBelongToTheUiAndTheRestToTheGame)
{
    Canvas& hud = ui::CreateCanvas(world, "Hud");
    Button& pause = ui::CreateButton(hud.transform(), "Pause", "II");
    ui::Layout(pause).Place({1, 1}, {150, 150}, {-20, -20}); // top-right corner
    int pauses = 0;
    pause.onClick.AddListener([&] { ++pauses; });
    TapWatcher& watcher = world.CreateObject("Watcher").AddComponent<TapWatcher>();

    pointer.Press({1000, 1840});
    Frame();
    EXPECT_EQ(watcher.uiTaps, 1);
    EXPECT_EQ(watcher.nonUiTaps, 0);
    EXPECT_EQ(watcher.aims, 0);
    Frame();
    EXPECT_EQ(watcher.uiTaps, 1) << "only the frame the touch began counts";
    pointer.Release();
    Frame();
    EXPECT_EQ(pauses, 1);

    Frame();
    Tap({540, 600});
    EXPECT_EQ(watcher.nonUiTaps, 1);
    EXPECT_EQ(watcher.aims, 1);
    EXPECT_EQ(pauses, 1);

    hud.gameObject().SetActive(false); // the HUD hidden: the corner belongs to the game
    Tap({1000, 1840});
    EXPECT_EQ(watcher.nonUiTaps, 2);
    EXPECT_EQ(pauses, 1);
}

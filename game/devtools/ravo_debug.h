#pragma once
// The hidden debug panel: tapping the screen's quadrants in the order of `password` opens it
// (or `autoOpen` does). Open, it shows the frame time across the top, three buttons along the
// bottom that restart the race at the previous, same or next level and a fourth, "Levels",
// that shows or hides (`levelListVisible`) a scrolling list of levels to jump to; picking one
// or the list's close box hides it again. Drawn in the debug GUI.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/rect.h"

namespace Ravo
{
class RavoDebug : public engine::Component
{
public:
    /// Screen quadrant of a press.
    enum class AreaDebug
    {
        TopLeft = 0,
        BottomLeft = 1,
        TopRight = 2,
        BottomRight = 3,
    };

    /// The tap sequence the panel ships with: round the corners clockwise from the top left,
    /// then the top left again.
    static std::vector<AreaDebug> DefaultPassword();

    /// Opens the panel for the life of the component.
    void Open() { opened = true; }
    /// Quadrant of a pointer position in screen pixels, y counted from the bottom.
    static AreaDebug GetArea(engine::Vector2 position);
    /// With a profile record: level += i. Then the race scene reloads and the result screen closes.
    static void Restart(int i);
    /// With a profile record: level = i. Then the race scene reloads.
    static void PlayLevel(int i);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnGUI() override;

    // Settings (content).
    bool autoOpen = false;                               ///< open as soon as the component starts
    std::vector<AreaDebug> password = DefaultPassword(); ///< the opening sequence; empty: taps never open it
    bool levelListVisible = false;                       ///< the level list window is drawn ("Levels")

    // State.
    AreaDebug area = AreaDebug::TopLeft;               ///< quadrant of the last press
    int currentIndex = 0;                              ///< taps of the sequence matched so far
    bool opened = false;                               ///< the panel is drawn
    float deltaTime = 0;                               ///< smoothed frame time, seconds
    engine::Rect levelListWindowRect{20, 20, 120, 50}; ///< where the level list was last drawn (pixels, y down)
    engine::Vector2 scrollPosition{0, 0};              ///< scroll offset of the level list, pixels

    /// Level buttons of the level list ("Level 1" ... "Level 49").
    static constexpr int kListedLevels = 49;

private:
    void DrawButtons(float width, float height);
    void DrawLevelList(float width, float height);
};
} // namespace Ravo

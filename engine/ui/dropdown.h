#pragma once
// A choice among options: a click opens a list of the options above every other canvas;
// picking one selects it, a click anywhere else closes the list. The caption text shows the
// selected option. The list is built in code from the dropdown's look, so content needs
// only the dropdown itself and its caption.
#include <string>
#include <vector>

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine
{
class SceneObject;
class Text;

struct DropdownOption
{
    std::string text;
    std::string sprite; ///< resource name, may be empty
};

class Dropdown : public Selectable, public PointerClickHandler
{
public:
    static constexpr int kListSortingOrder = 30000; ///< the open list is above every screen

    std::vector<DropdownOption> options;
    Ref<Text> captionText;
    float itemHeight = 0;    ///< canvas units per list row; 0 uses the dropdown's height
    float maxListHeight = 0; ///< canvas units; 0 lets the list reach the screen edge
    std::string listFont;    ///< font of the list rows; empty uses the caption's
    Color listColor{1, 1, 1, 1};
    Color selectedItemColor{0.8f, 0.9f, 1, 1};
    UiEvent<int> onValueChanged;

    /// Index of the selected option; -1 when nothing is selected (no options, or set so).
    int Value() const { return value_; }
    /// Clamped to [-1, options - 1]; runs onValueChanged on a change.
    void SetValue(int v) { Set(v, true); }
    void SetValueWithoutNotify(int v) { Set(v, false); }
    void AddOptions(const std::vector<std::string>& texts);
    void ClearOptions();
    /// Shows the selected option's text in the caption.
    void RefreshShownValue();

    void Show();
    void Hide();
    bool IsExpanded() const { return list_.Alive(); }
    /// Root object of the open list, or null.
    SceneObject* ListObject() const { return list_.Get(); }

    void Start() override { Set(value_, false); } // content may hold an index out of range
    void OnDisable() override;
    void OnDestroy() override;
    void OnPointerClick(PointerEvent& e) override;

private:
    friend void RegisterUiComponents(ComponentRegistry&);
    void Set(int v, bool notify);
    void Pick(int index);
    int value_ = 0;
    Ref<SceneObject> list_;
};
} // namespace engine

#include "engine/ui/dropdown.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"

namespace engine
{
namespace
{
// The full-screen catcher under an open list: a click outside the list closes it.
class DropdownBlocker : public Component, public PointerClickHandler
{
public:
    Ref<Dropdown> owner;
    void OnPointerClick(PointerEvent&) override
    {
        if (Dropdown* d = owner.Get()) d->Hide();
    }
};
} // namespace

void Dropdown::Set(int v, bool notify)
{
    v = std::clamp(v, -1, static_cast<int>(options.size()) - 1);
    const bool changed = v != value_;
    value_ = v;
    RefreshShownValue();
    if (changed && notify) onValueChanged.Invoke(value_);
}

void Dropdown::AddOptions(const std::vector<std::string>& texts)
{
    for (const std::string& t : texts) options.push_back({t, {}});
    RefreshShownValue();
}

void Dropdown::ClearOptions()
{
    options.clear();
    value_ = -1;
    RefreshShownValue();
}

void Dropdown::RefreshShownValue()
{
    if (Text* caption = captionText.Get())
        caption->text = value_ >= 0 && value_ < static_cast<int>(options.size()) ? options[value_].text : std::string();
}

void Dropdown::OnPointerClick(PointerEvent& e)
{
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    if (IsExpanded())
        Hide();
    else
        Show();
    EventSystem::Of(world()).onControlClicked.Invoke();
}

void Dropdown::Show()
{
    if (IsExpanded() || !IsActiveAndEnabled()) return;
    UiSpace space;
    const Canvas* root = nullptr;
    if (!LocateUiNode(transform(), space, &root)) {
        Log::Warningf("[UI] dropdown '{}' is not under a canvas; its list cannot open", gameObject().Name());
        return;
    }
    const Rect own = space.CanvasRect();
    const Vector2 canvasSize = root->Size();
    const int n = static_cast<int>(options.size());
    const float row = itemHeight > 0 ? itemHeight : (own.height > 0 ? own.height : 80.f);

    World& w = world();
    Canvas& listCanvas = ui::CreateCanvas(w, "Dropdown List", kListSortingOrder);
    SceneObject& listRoot = listCanvas.gameObject();
    if (ContentUnit* unit = gameObject().Unit()) w.MoveObjectToUnit(listRoot, *unit);
    listCanvas.scaleMode = root->scaleMode;
    listCanvas.referenceResolution = root->referenceResolution;
    listCanvas.matchWidthOrHeight = root->matchWidthOrHeight;
    listCanvas.scaleFactor = root->scaleFactor;
    listCanvas.modal = true;
    list_ = &listRoot;

    Image& blocker = ui::CreateImage(listRoot.transform(), "Blocker", Color::Clear());
    ui::Layout(blocker).Stretch();
    blocker.gameObject().AddComponent<DropdownBlocker>().owner = this;

    // Below the dropdown when the rows fit there (or there is more room there), else above.
    const float below = own.y, above = canvasSize.y - own.YMax();
    float height = row * static_cast<float>(n);
    const bool down = height <= below || below >= above;
    height = std::min(height, down ? below : above);
    if (maxListHeight > 0) height = std::min(height, maxListHeight);
    Image& panel = ui::CreateImage(listRoot.transform(), "List", listColor);
    RectLayout& pl = ui::Layout(panel);
    pl.SetAnchors({0, 0}, {0, 0});
    pl.pivot = down ? Vector2(0, 1) : Vector2(0, 0);
    pl.sizeDelta = {own.width, height};
    pl.SetAnchoredPosition(down ? own.Min() : Vector2(own.x, own.YMax()));
    panel.gameObject().AddComponent<RectMask>();
    ScrollView& scroll = panel.gameObject().AddComponent<ScrollView>();

    RectLayout& content = ui::CreatePanel(panel.transform(), "Content");
    content.SetAnchors({0, 1}, {1, 1});
    content.pivot = {0.5f, 1};
    content.sizeDelta = {0, row * static_cast<float>(n)};
    content.SetAnchoredPosition({0, 0});
    scroll.content = &content;

    const Text* caption = captionText.Get();
    for (int i = 0; i < n; ++i) {
        Button& item = ui::CreateButton(content.transform(), "Item " + std::to_string(i), options[i].text);
        RectLayout& il = ui::Layout(item);
        il.SetAnchors({0, 1}, {1, 1});
        il.pivot = {0.5f, 1};
        il.sizeDelta = {0, row};
        il.SetAnchoredPosition({0, -row * static_cast<float>(i)});
        if (auto* bg = item.gameObject().GetComponent<Image>()) {
            bg->color = i == value_ ? selectedItemColor : listColor;
            bg->sprite = options[i].sprite;
        }
        if (auto* label = item.gameObject().GetComponentInChildren<Text>()) {
            ui::Layout(*label).Stretch(16);
            label->alignment = TextAnchor::MiddleLeft;
            if (caption) {
                label->fontSize = caption->fontSize;
                label->font = caption->font;
                label->color = caption->color;
            }
            if (!listFont.empty()) label->font = listFont;
        }
        item.onClick.AddListener([self = Ref<Dropdown>(this), i] {
            if (Dropdown* d = self.Get()) d->Pick(i);
        });
    }
    // Bring the selected row into view.
    if (value_ >= 0 && n > 1 && row * static_cast<float>(n) > height)
        scroll.SetVerticalNormalizedPosition(1.f - static_cast<float>(value_) / static_cast<float>(n - 1));
}

void Dropdown::Hide()
{
    if (SceneObject* l = list_.Get()) {
        l->SetActive(false);
        world().Destroy(l);
    }
    list_.Reset();
}

void Dropdown::Pick(int index)
{
    Hide();
    SetValue(index);
}

void Dropdown::OnDisable()
{
    Selectable::OnDisable();
    Hide();
}

void Dropdown::OnDestroy() { Hide(); }
} // namespace engine

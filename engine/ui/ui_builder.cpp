#include "engine/ui/ui_builder.h"

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

namespace engine::ui
{
namespace
{
SceneObject& Node(Transform& parent, std::string name)
{
    SceneObject& o = parent.Object().world().CreateObject(std::move(name), &parent);
    o.SetLayer(parent.Object().Layer());
    o.AddComponent<RectLayout>();
    return o;
}
} // namespace

RectLayout& Layout(Component& c)
{
    if (auto* l = c.gameObject().GetComponent<RectLayout>()) return *l;
    return c.gameObject().AddComponent<RectLayout>();
}

Canvas& CreateCanvas(World& world, std::string name, int sortingOrder)
{
    SceneObject& o = world.CreateObject(std::move(name));
    o.SetLayer(5); // the UI layer
    Canvas& c = o.AddComponent<Canvas>();
    c.sortingOrder = sortingOrder;
    return c;
}

RectLayout& CreatePanel(Transform& parent, std::string name)
{
    RectLayout& l = *Node(parent, std::move(name)).GetComponent<RectLayout>();
    l.Stretch();
    return l;
}

Image& CreateImage(Transform& parent, std::string name, Color color, std::string sprite)
{
    Image& img = Node(parent, std::move(name)).AddComponent<Image>();
    img.color = color;
    img.sprite = std::move(sprite);
    return img;
}

Text& CreateText(Transform& parent, std::string name, std::string text, int fontSize)
{
    Text& t = Node(parent, std::move(name)).AddComponent<Text>();
    t.text = std::move(text);
    t.fontSize = fontSize;
    t.color = Color::Black();
    t.raycastTarget = false;
    return t;
}

Button& CreateButton(Transform& parent, std::string name, std::string label)
{
    Image& img = CreateImage(parent, std::move(name));
    Button& b = img.gameObject().AddComponent<Button>();
    b.targetGraphic = &img;
    Layout(CreateText(img.transform(), "Text", std::move(label))).Stretch();
    return b;
}

Toggle& CreateToggle(Transform& parent, std::string name, bool isOn)
{
    Image& bg = CreateImage(parent, std::move(name));
    Layout(bg).sizeDelta = {80, 80};
    Image& check = CreateImage(bg.transform(), "Checkmark", Color(0.1f, 0.6f, 0.2f, 1));
    Layout(check).Stretch(12);
    check.raycastTarget = false;
    Toggle& t = bg.gameObject().AddComponent<Toggle>();
    t.targetGraphic = &bg;
    t.graphic = &check;
    t.SetIsOnWithoutNotify(isOn);
    return t;
}

Slider& CreateSlider(Transform& parent, std::string name, float minValue, float maxValue, float value)
{
    Image& track = CreateImage(parent, std::move(name), Color(0.8f, 0.8f, 0.8f, 1));
    Layout(track).sizeDelta = {600, 40};
    Image& fill = CreateImage(track.transform(), "Fill", Color(0.2f, 0.6f, 1, 1));
    RectLayout& fl = Layout(fill);
    fl.SetAnchors({0, 0}, {0, 1});
    fl.sizeDelta = {0, 0};
    fill.raycastTarget = false;
    Image& handle = CreateImage(track.transform(), "Handle");
    RectLayout& hl = Layout(handle);
    hl.SetAnchors({0, 0}, {0, 1});
    hl.sizeDelta = {40, 20};
    Slider& s = track.gameObject().AddComponent<Slider>();
    s.targetGraphic = &handle;
    s.fillRect = &fl;
    s.handleRect = &hl;
    s.SetMinValue(minValue);
    s.SetMaxValue(maxValue);
    s.SetValueWithoutNotify(value);
    return s;
}

Dropdown& CreateDropdown(Transform& parent, std::string name, const std::vector<std::string>& options)
{
    Image& bg = CreateImage(parent, std::move(name));
    Layout(bg).sizeDelta = {500, 100};
    Text& caption = CreateText(bg.transform(), "Label", "");
    Layout(caption).Stretch(16);
    caption.alignment = TextAnchor::MiddleLeft;
    Dropdown& d = bg.gameObject().AddComponent<Dropdown>();
    d.targetGraphic = &bg;
    d.captionText = &caption;
    d.AddOptions(options);
    d.SetValueWithoutNotify(0);
    return d;
}

ScrollView& CreateScrollView(Transform& parent, std::string name, float contentHeight)
{
    Image& view = CreateImage(parent, std::move(name), Color(1, 1, 1, 0.1f));
    view.gameObject().AddComponent<RectMask>();
    RectLayout& content = *Node(view.transform(), "Content").GetComponent<RectLayout>();
    content.SetAnchors({0, 1}, {1, 1});
    content.pivot = {0.5f, 1};
    content.sizeDelta = {0, contentHeight};
    ScrollView& sv = view.gameObject().AddComponent<ScrollView>();
    sv.content = &content;
    return sv;
}
} // namespace engine::ui

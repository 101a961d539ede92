#pragma once
// Helpers that build UI in code: each makes a child object with a RectLayout (centred,
// 100 x 100 unless said otherwise) and the parts a control needs, and returns the main
// component. Position the result through ui::Layout(x).
//
//   Canvas& canvas = ui::CreateCanvas(world, "Home", 10);
//   Button& play = ui::CreateButton(canvas.transform(), "Play", "PLAY");
//   ui::Layout(play).Place({0.5f, 0.2f}, {600, 180});   // anchored at 20 % of the height
//   play.onClick.AddListener([] { Gameplay::Instance()->Play(); });
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine
{
class Button;
class Canvas;
class Component;
class Dropdown;
class Image;
class RectLayout;
class ScrollView;
class Slider;
class Text;
class Toggle;
class Transform;
class World;

namespace ui
{
/// A root object with a screen-space overlay canvas (portrait 1080 x 1920 reference).
Canvas& CreateCanvas(World& world, std::string name, int sortingOrder = 0);
/// An empty node that fills its parent.
RectLayout& CreatePanel(Transform& parent, std::string name);
Image& CreateImage(Transform& parent, std::string name, Color color = Color::White(), std::string sprite = {});
/// A label that does not take pointers.
Text& CreateText(Transform& parent, std::string name, std::string text, int fontSize = 40);
/// Image + Button, with a child "Text" label filling it.
Button& CreateButton(Transform& parent, std::string name, std::string label);
/// Image + Toggle, with a child "Checkmark" image as its graphic.
Toggle& CreateToggle(Transform& parent, std::string name, bool isOn);
/// Image track + Slider, with children "Fill" and "Handle".
Slider& CreateSlider(Transform& parent, std::string name, float minValue, float maxValue, float value);
/// Image + Dropdown, with a child "Label" as its caption.
Dropdown& CreateDropdown(Transform& parent, std::string name, const std::vector<std::string>& options);
/// Image + RectMask + ScrollView (vertical), with a child "Content" anchored to the top, of
/// the given height in canvas units.
ScrollView& CreateScrollView(Transform& parent, std::string name, float contentHeight);

/// The RectLayout on a component's object (added when missing).
RectLayout& Layout(Component& c);
} // namespace ui
} // namespace engine

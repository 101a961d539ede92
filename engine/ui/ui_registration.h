#pragma once
// Registers the UI components, their enums and structs for content files. Callbacks
// (onClick, onValueChanged) are set in code and are not part of content.
//
// A button in a screen file (the node's "position" is the anchored position; a control's
// targetGraphic defaults to the Graphic on its own object):
//   {"name": "Play", "layer": 5, "position": [0, 300, 0],
//    "components": [
//      {"type": "RectLayout", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "sizeDelta": [600, 180]},
//      {"type": "Image", "color": "#FFB400", "sprite": "UI/ButtonRound", "cornerRadius": 40},
//      {"type": "Button"}],
//    "children": [{"name": "Text", "components": [
//      {"type": "RectLayout", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
//      {"type": "Text", "text": "PLAY", "fontSize": 72, "raycastTarget": false}]}]}
namespace engine
{
class ComponentRegistry;

/// Types: RectLayout, Canvas, CanvasGroup, RectMask, Image, Text, Button, Toggle, Slider,
/// Dropdown, ScrollView (Graphic and Selectable lend their fields to those built on them).
void RegisterUiComponents(ComponentRegistry& registry);
} // namespace engine

#include "engine/ui/ui_registration.h"

#include "engine/assets/component_registry.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

namespace engine
{
void RegisterUiComponents(ComponentRegistry& reg)
{
    reg.RegisterEnum<RenderMode>("RenderMode", {{"ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay},
                                                {"ScreenSpaceCamera", RenderMode::ScreenSpaceCamera}});
    reg.RegisterEnum<CanvasScaleMode>("CanvasScaleMode",
                                      {{"ConstantPixelSize", CanvasScaleMode::ConstantPixelSize},
                                       {"ScaleWithScreenSize", CanvasScaleMode::ScaleWithScreenSize}});
    reg.RegisterEnum<ScreenMatchMode>("ScreenMatchMode", {{"MatchWidthOrHeight", ScreenMatchMode::MatchWidthOrHeight},
                                                          {"Expand", ScreenMatchMode::Expand}});
    reg.RegisterEnum<ImageType>("ImageType", {{"Simple", ImageType::Simple}, {"Filled", ImageType::Filled}});
    reg.RegisterEnum<FillOrigin>("FillOrigin", {{"Left", FillOrigin::Left}, {"Right", FillOrigin::Right}});
    reg.RegisterEnum<TextAnchor>("TextAnchor", {{"UpperLeft", TextAnchor::UpperLeft},
                                                {"UpperCenter", TextAnchor::UpperCenter},
                                                {"UpperRight", TextAnchor::UpperRight},
                                                {"MiddleLeft", TextAnchor::MiddleLeft},
                                                {"MiddleCenter", TextAnchor::MiddleCenter},
                                                {"MiddleRight", TextAnchor::MiddleRight},
                                                {"LowerLeft", TextAnchor::LowerLeft},
                                                {"LowerCenter", TextAnchor::LowerCenter},
                                                {"LowerRight", TextAnchor::LowerRight}});
    reg.RegisterEnum<SliderDirection>("SliderDirection", {{"LeftToRight", SliderDirection::LeftToRight},
                                                          {"RightToLeft", SliderDirection::RightToLeft},
                                                          {"BottomToTop", SliderDirection::BottomToTop},
                                                          {"TopToBottom", SliderDirection::TopToBottom}});
    reg.RegisterStruct<ColorBlock>("ColorBlock")
        .LR_FIELD(ColorBlock, normalColor)
        .LR_FIELD(ColorBlock, highlightedColor)
        .LR_FIELD(ColorBlock, pressedColor)
        .LR_FIELD(ColorBlock, disabledColor)
        .LR_FIELD(ColorBlock, colorMultiplier);
    reg.RegisterStruct<DropdownOption>("DropdownOption")
        .LR_FIELD(DropdownOption, text)
        .LR_FIELD(DropdownOption, sprite);

    reg.Register<RectLayout>("RectLayout")
        .LR_FIELD(RectLayout, anchorMin)
        .LR_FIELD(RectLayout, anchorMax)
        .LR_FIELD(RectLayout, pivot)
        .LR_FIELD(RectLayout, sizeDelta);
    reg.Register<Canvas>("Canvas")
        .LR_FIELD(Canvas, renderMode)
        .LR_FIELD(Canvas, sortingOrder)
        .LR_FIELD(Canvas, scaleMode)
        .LR_FIELD(Canvas, referenceResolution)
        .LR_FIELD(Canvas, screenMatchMode)
        .LR_FIELD(Canvas, matchWidthOrHeight)
        .LR_FIELD(Canvas, scaleFactor)
        .LR_FIELD(Canvas, modal)
        .LR_FIELD(Canvas, worldCamera)
        .LR_FIELD(Canvas, planeDistance);
    reg.Register<CanvasGroup>("CanvasGroup")
        .LR_FIELD(CanvasGroup, alpha)
        .LR_FIELD(CanvasGroup, interactable)
        .LR_FIELD(CanvasGroup, blocksRaycasts);
    reg.Register<RectMask>("RectMask");

    reg.Register<Graphic>("Graphic").LR_FIELD(Graphic, color).LR_FIELD(Graphic, raycastTarget);
    reg.Register<Image>("Image")
        .Base<Graphic>()
        .LR_FIELD(Image, sprite)
        .LR_FIELD(Image, type)
        .LR_FIELD(Image, fillAmount)
        .LR_FIELD(Image, fillOrigin)
        .LR_FIELD(Image, cornerRadius)
        .LR_FIELD(Image, preserveAspect)
        .LR_FIELD(Image, gradient)
        .LR_FIELD(Image, topColor);
    reg.Register<Text>("Text")
        .Base<Graphic>()
        .LR_FIELD(Text, text)
        .LR_FIELD(Text, font)
        .LR_FIELD(Text, fontSize)
        .LR_FIELD(Text, alignment)
        .LR_FIELD(Text, bestFit)
        .LR_FIELD(Text, minSize)
        .LR_FIELD(Text, maxSize)
        .LR_FIELD(Text, lineSpacing);

    reg.Register<Selectable>("Selectable")
        .LR_FIELD(Selectable, interactable)
        .LR_FIELD(Selectable, targetGraphic)
        .LR_FIELD(Selectable, colors);
    reg.Register<Button>("Button").Base<Selectable>();
    reg.Register<Toggle>("Toggle").Base<Selectable>().LR_FIELD(Toggle, isOn_).LR_FIELD(Toggle, graphic);
    reg.Register<Slider>("Slider")
        .Base<Selectable>()
        .LR_FIELD(Slider, fillRect)
        .LR_FIELD(Slider, handleRect)
        .LR_FIELD(Slider, direction)
        .LR_FIELD(Slider, minValue_)
        .LR_FIELD(Slider, maxValue_)
        .LR_FIELD(Slider, wholeNumbers_)
        .LR_FIELD(Slider, value_);
    reg.Register<Dropdown>("Dropdown")
        .Base<Selectable>()
        .LR_FIELD(Dropdown, options)
        .LR_FIELD(Dropdown, captionText)
        .LR_FIELD(Dropdown, itemHeight)
        .LR_FIELD(Dropdown, maxListHeight)
        .LR_FIELD(Dropdown, listFont)
        .LR_FIELD(Dropdown, listColor)
        .LR_FIELD(Dropdown, selectedItemColor)
        .LR_FIELD(Dropdown, value_);
    reg.Register<ScrollView>("ScrollView")
        .LR_FIELD(ScrollView, content)
        .LR_FIELD(ScrollView, viewport)
        .LR_FIELD(ScrollView, horizontal)
        .LR_FIELD(ScrollView, vertical)
        .LR_FIELD(ScrollView, inertia)
        .LR_FIELD(ScrollView, decelerationRate);
}
} // namespace engine

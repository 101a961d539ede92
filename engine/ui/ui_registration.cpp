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
        .Field("normalColor", &ColorBlock::normalColor)
        .Field("highlightedColor", &ColorBlock::highlightedColor)
        .Field("pressedColor", &ColorBlock::pressedColor)
        .Field("disabledColor", &ColorBlock::disabledColor)
        .Field("colorMultiplier", &ColorBlock::colorMultiplier);
    reg.RegisterStruct<DropdownOption>("DropdownOption")
        .Field("text", &DropdownOption::text)
        .Field("sprite", &DropdownOption::sprite);

    reg.Register<RectLayout>("RectLayout")
        .Field("anchorMin", &RectLayout::anchorMin)
        .Field("anchorMax", &RectLayout::anchorMax)
        .Field("pivot", &RectLayout::pivot)
        .Field("sizeDelta", &RectLayout::sizeDelta);
    reg.Register<Canvas>("Canvas")
        .Field("renderMode", &Canvas::renderMode)
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("scaleMode", &Canvas::scaleMode)
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("scaleFactor", &Canvas::scaleFactor)
        .Field("modal", &Canvas::modal)
        .Field("worldCamera", &Canvas::worldCamera)
        .Field("planeDistance", &Canvas::planeDistance);
    reg.Register<CanvasGroup>("CanvasGroup")
        .Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    reg.Register<RectMask>("RectMask");

    reg.Register<Graphic>("Graphic").Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
    reg.Register<Image>("Image")
        .Base<Graphic>()
        .Field("sprite", &Image::sprite)
        .Field("type", &Image::type)
        .Field("fillAmount", &Image::fillAmount)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("cornerRadius", &Image::cornerRadius)
        .Field("preserveAspect", &Image::preserveAspect);
    reg.Register<Text>("Text")
        .Base<Graphic>()
        .Field("text", &Text::text)
        .Field("font", &Text::font)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("bestFit", &Text::bestFit)
        .Field("minSize", &Text::minSize)
        .Field("maxSize", &Text::maxSize)
        .Field("lineSpacing", &Text::lineSpacing);

    reg.Register<Selectable>("Selectable")
        .Field("interactable", &Selectable::interactable)
        .Field("targetGraphic", &Selectable::targetGraphic)
        .Field("colors", &Selectable::colors);
    reg.Register<Button>("Button").Base<Selectable>();
    reg.Register<Toggle>("Toggle").Base<Selectable>().Field("isOn", &Toggle::isOn_).Field("graphic", &Toggle::graphic);
    reg.Register<Slider>("Slider")
        .Base<Selectable>()
        .Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect)
        .Field("direction", &Slider::direction)
        .Field("minValue", &Slider::minValue_)
        .Field("maxValue", &Slider::maxValue_)
        .Field("wholeNumbers", &Slider::wholeNumbers_)
        .Field("value", &Slider::value_);
    reg.Register<Dropdown>("Dropdown")
        .Base<Selectable>()
        .Field("options", &Dropdown::options)
        .Field("captionText", &Dropdown::captionText)
        .Field("itemHeight", &Dropdown::itemHeight)
        .Field("maxListHeight", &Dropdown::maxListHeight)
        .Field("listFont", &Dropdown::listFont)
        .Field("listColor", &Dropdown::listColor)
        .Field("selectedItemColor", &Dropdown::selectedItemColor)
        .Field("value", &Dropdown::value_);
    reg.Register<ScrollView>("ScrollView")
        .Field("content", &ScrollView::content)
        .Field("viewport", &ScrollView::viewport)
        .Field("horizontal", &ScrollView::horizontal)
        .Field("vertical", &ScrollView::vertical)
        .Field("inertia", &ScrollView::inertia)
        .Field("decelerationRate", &ScrollView::decelerationRate);
}
} // namespace engine

#pragma once
// A two-state switch of the layout: exactly one of `on` and `off` is shown.
#include "engine/core/component.h"
#include "engine/core/scene_object.h"

class CustomToggle : public engine::Component
{
public:
    void Set(bool enabled)
    {
        if (auto* o = on.Get()) o->SetActive(enabled);
        if (auto* o = off.Get()) o->SetActive(!enabled);
    }

    engine::Ref<engine::SceneObject> on;
    engine::Ref<engine::SceneObject> off;
};

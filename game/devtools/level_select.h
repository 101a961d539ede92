#pragma once
// A drop-down of the level file's entries ("0", "1", ...) showing the profile's level; picking
// entry i plays level i + 1 (the race scene reloads).
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine
{
class Dropdown;
}

class LevelSelect : public engine::Component
{
public:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    engine::Ref<engine::Dropdown> dropdown; ///< set in the layout

private:
    void OnValueChanged(int index);
    int listenerId_ = 0;
};

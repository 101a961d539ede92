#pragma once
// Screenshot helper: on creation it takes its own object's camera when none is set and makes
// the "Screenshots" folder in the working folder; ScreenShotName() names a picture by level
// and local time.
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine
{
class Camera;
}

class Screenshoot : public engine::Component
{
public:
    static constexpr const char* kFolder = "Screenshots";

    /// "Screenshots/screen_{level}_{yyyy-MM-dd_HH-mm-ss}.png" (level 0 without a profile record).
    static std::string ScreenShotName();

    void Awake() override;

    engine::Ref<engine::Camera> cam; ///< the camera to picture; its own object's when not set
};

#pragma once
// The narrow interface between the scene and whatever draws it: the null renderer headless,
// the OpenGL ES 3 renderer in a window. Game code never sees which one runs.
#include "engine/render/camera_view.h"

namespace engine
{
class Texture2D;

class RenderBackend
{
public:
    virtual ~RenderBackend() = default;
    virtual const char* Name() const = 0;
    /// Start of the frame's rendering, before the first camera.
    virtual void BeginFrame() {}
    /// Draws one camera's view (cameras come in depth order).
    virtual void RenderView(const CameraView& view) = 0;
    /// After the last camera (presenting the frame is the platform's job).
    virtual void EndFrame() {}
    /// The last frame shown on screen, resized into `into` (screen capture); false when unavailable.
    virtual bool ReadScreenPixels(Texture2D& into) = 0;
};
} // namespace engine

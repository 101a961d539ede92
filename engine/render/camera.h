#pragma once
// A view into the world. It looks along its own +z with +y up in the engine's left-handed frame
// (a yaw of 90 degrees looks along world +x; a positive pitch looks down). Field of view is
// vertical, in degrees.
//
// Matrices: WorldToCameraMatrix() maps world to the camera's own frame (x right, y up, z
// forward, distances positive ahead). ProjectionMatrix() maps that frame to clip space with
// w = view z and normalised x, y, z in [-1, 1] (z = -1 at the near plane), which is OpenGL's
// clip space as is: a GL backend uses ProjectionMatrix() * WorldToCameraMatrix() unchanged and
// treats clockwise triangles as front faces (glFrontFace(GL_CW)).
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine
{
class RenderTexture;
class Shader;

enum class CameraClearFlags
{
    Skybox,     ///< the scene's sky material (background colour when there is none)
    SolidColor, ///< backgroundColor
    Depth,      ///< depth only: draws over what earlier cameras drew
    Nothing
};

/// Part of the target a camera draws into, in fractions of its width and height.
struct ViewportRect
{
    float x = 0, y = 0, width = 1, height = 1;
};

class Camera : public Component
{
public:
    float fieldOfView = 60; ///< vertical, degrees (perspective), on a screen designAspect wide
    /// The aspect (width over height) a perspective view is framed for; 0: fieldOfView holds on
    /// every shape. On a wider screen the vertical view narrows, so the subject stays large
    /// while the sides open up by the share widthGrowth of the extra width; on a narrower one
    /// it widens the same way, so the sides are not all lost.
    float designAspect = 0;
    /// 1: another width only changes what is seen at the sides (the vertical view stays); 0: the
    /// horizontal view of designAspect is kept; between, a blend in log space.
    float widthGrowth = 0.5f;
    bool orthographic = false;
    float orthographicSize = 5; ///< half the view height, world units (orthographic)
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 0.f};
    float depth = 0;                              ///< cameras draw from low to high depth
    uint32_t cullingMask = ~0u;                   ///< bit n set: objects on layer n are drawn
    ViewportRect rect;                            ///< viewport within the target
    std::shared_ptr<RenderTexture> targetTexture; ///< none: the screen

    /// Width over height: set explicitly, or (after ResetAspect) from the target's pixel size.
    float Aspect() const;
    void SetAspect(float aspect) { aspect_ = aspect; }
    void ResetAspect() { aspect_ = 0; }
    /// The vertical field of view drawn with, degrees: fieldOfView fitted from designAspect to the view's aspect.
    float VerticalFieldOfView() const;
    /// Pixel size of the viewport in its target.
    int PixelWidth() const;
    int PixelHeight() const;

    Matrix4 WorldToCameraMatrix() const;
    Matrix4 CameraToWorldMatrix() const;
    Matrix4 ProjectionMatrix() const;
    /// ProjectionMatrix() * WorldToCameraMatrix().
    Matrix4 ViewProjectionMatrix() const;

    /// Viewport position (0..1 across the view, y up) and, in z, the distance ahead of the camera.
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    /// Inverse of WorldToViewportPoint: z is the distance ahead of the camera.
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    /// Pixels from the bottom-left of the target.
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;

    /// Draws every object with this shader instead of its own (a shadow camera); none: own shaders.
    void SetReplacementShader(const Shader* shader) { replacementShader_ = shader; }
    void ResetReplacementShader() { replacementShader_ = nullptr; }
    const Shader* ReplacementShader() const { return replacementShader_; }

    /// Called right after this camera has rendered, every frame it renders. Returns an id.
    int AddPostRenderCallback(std::function<void(Camera&)> fn);
    void RemovePostRenderCallback(int id);
    void NotifyPostRender();

    /// The first enabled camera tagged "MainCamera" in the current world, or none.
    static Camera* Main();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderSystem;
    struct Callback
    {
        int id;
        std::function<void(Camera&)> fn;
    };
    std::vector<Callback> postRender_;
    std::vector<Callback> pendingAdds_; ///< added while notifying: they run from the next frame
    const Shader* replacementShader_ = nullptr;
    float aspect_ = 0; ///< 0: from the target
    int nextCallbackId_ = 1;
    bool notifying_ = false;
    int slot_ = -1;
};
} // namespace engine

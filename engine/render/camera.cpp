#include "engine/render/camera.h"

#include <glm/ext/matrix_clip_space.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/input/screen.h"
#include "engine/render/render_system.h"
#include "engine/render/render_texture.h"

namespace engine
{
float Camera::Aspect() const
{
    if (aspect_ > 0) return aspect_;
    const int h = PixelHeight();
    return h > 0 ? static_cast<float>(PixelWidth()) / static_cast<float>(h) : 1.f;
}

float Camera::VerticalFieldOfView() const
{
    const float fov = std::clamp(fieldOfView, 1e-3f, 179.f);
    const float a = Aspect();
    if (designAspect <= 0 || a <= 0) return fov;
    // tan(half view) scales by (a / designAspect)^(growth - 1): the horizontal view's tangent
    // then grows as (a / designAspect)^growth.
    const float k = std::pow(a / designAspect, std::clamp(widthGrowth, 0.f, 1.f) - 1.f);
    return std::min(2.f * std::atan(std::tan(fov * 0.5f * math::Deg2Rad) * k) * math::Rad2Deg, 179.f);
}

int Camera::PixelWidth() const
{
    const int w = targetTexture ? targetTexture->Width() : Screen::Width();
    return std::max(1, static_cast<int>(static_cast<float>(w) * std::clamp(rect.width, 0.f, 1.f) + 0.5f));
}

int Camera::PixelHeight() const
{
    const int h = targetTexture ? targetTexture->Height() : Screen::Height();
    return std::max(1, static_cast<int>(static_cast<float>(h) * std::clamp(rect.height, 0.f, 1.f) + 0.5f));
}

Matrix4 Camera::CameraToWorldMatrix() const
{
    const Transform& t = transform();
    return glm::translate(Matrix4(1.f), t.Position()) * glm::mat4_cast(t.Rotation());
}

Matrix4 Camera::WorldToCameraMatrix() const
{
    const Transform& t = transform();
    return glm::mat4_cast(glm::conjugate(t.Rotation())) * glm::translate(Matrix4(1.f), -t.Position());
}

Matrix4 Camera::ProjectionMatrix() const
{
    const float n = std::max(nearClipPlane, 1e-4f);
    const float f = std::max(farClipPlane, n + 1e-3f);
    const float a = Aspect();
    if (orthographic) {
        const float s = orthographicSize;
        return glm::orthoLH_NO(-s * a, s * a, -s, s, n, f);
    }
    return glm::perspectiveLH_NO(VerticalFieldOfView() * math::Deg2Rad, a, n, f);
}

Matrix4 Camera::ViewProjectionMatrix() const { return ProjectionMatrix() * WorldToCameraMatrix(); }

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const
{
    const Vector4 view = WorldToCameraMatrix() * Vector4(world, 1.f);
    const Vector4 clip = ProjectionMatrix() * view;
    const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& v) const
{
    const float nx = v.x * 2.f - 1.f, ny = v.y * 2.f - 1.f;
    Vector3 view;
    if (orthographic) {
        view = {nx * orthographicSize * Aspect(), ny * orthographicSize, v.z};
    } else {
        const float t = std::tan(VerticalFieldOfView() * math::Deg2Rad * 0.5f);
        view = {nx * v.z * t * Aspect(), ny * v.z * t, v.z};
    }
    return Vector3(CameraToWorldMatrix() * Vector4(view, 1.f));
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& s) const
{
    const float tw = static_cast<float>(targetTexture ? targetTexture->Width() : Screen::Width());
    const float th = static_cast<float>(targetTexture ? targetTexture->Height() : Screen::Height());
    const float w = std::max(static_cast<float>(PixelWidth()), 1.f),
                h = std::max(static_cast<float>(PixelHeight()), 1.f);
    return {(s.x - rect.x * tw) / w, (s.y - rect.y * th) / h, s.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& v) const
{
    const float tw = static_cast<float>(targetTexture ? targetTexture->Width() : Screen::Width());
    const float th = static_cast<float>(targetTexture ? targetTexture->Height() : Screen::Height());
    return {rect.x * tw + v.x * static_cast<float>(PixelWidth()), rect.y * th + v.y * static_cast<float>(PixelHeight()),
            v.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const
{
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}
Vector3 Camera::ScreenToWorldPoint(const Vector3& s) const { return ViewportToWorldPoint(ScreenToViewportPoint(s)); }

int Camera::AddPostRenderCallback(std::function<void(Camera&)> fn)
{
    (notifying_ ? pendingAdds_ : postRender_).push_back({nextCallbackId_, std::move(fn)});
    return nextCallbackId_++;
}

void Camera::RemovePostRenderCallback(int id)
{
    for (Callback& c : postRender_)
        if (c.id == id) c.id = 0; // erased after any running notification
    std::erase_if(pendingAdds_, [&](const Callback& c) { return c.id == id; });
    if (!notifying_) std::erase_if(postRender_, [](const Callback& c) { return c.id == 0; });
}

void Camera::NotifyPostRender()
{
    Ref<Camera> self(this);
    notifying_ = true;
    const std::size_t n = postRender_.size();
    for (std::size_t i = 0; i < n && self; ++i)
        if (postRender_[i].id != 0 && postRender_[i].fn) postRender_[i].fn(*this);
    if (!self) return;
    notifying_ = false;
    std::erase_if(postRender_, [](const Callback& c) { return c.id == 0; });
    for (Callback& c : pendingAdds_) postRender_.push_back(std::move(c));
    pendingAdds_.clear();
}

Camera* Camera::Main()
{
    World* w = World::Current();
    if (!w) return nullptr;
    auto* rs = w->FindSystem<RenderSystem>();
    if (!rs) return nullptr;
    for (Camera* c : rs->Cameras())
        if (c->gameObject().Tag() == "MainCamera") return c;
    return nullptr;
}

void Camera::OnEnable() { RenderSystem::Of(world()).Add(*this); }
void Camera::OnDisable() { RenderSystem::Of(world()).Remove(*this); }
} // namespace engine

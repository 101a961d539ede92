#include "engine/render/mesh_renderer.h"

#include "engine/core/scene_object.h"

namespace engine
{
Bounds MeshRenderer::WorldBounds() const
{
    const Matrix4& m = transform().LocalToWorld();
    if (!mesh_) return Bounds(Vector3(m[3]), Vector3(0));
    return mesh_->GetBounds().Transformed(m);
}
} // namespace engine

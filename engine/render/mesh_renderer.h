#pragma once
// Draws a mesh with its materials (one per sub-mesh) at the object's transform.
#include <memory>

#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace engine
{
class MeshRenderer : public Renderer
{
public:
    MeshRenderer() : Renderer(RendererKind::Mesh) {}

    const std::shared_ptr<const Mesh>& GetMesh() const { return mesh_; }
    void SetMesh(std::shared_ptr<const Mesh> mesh) { mesh_ = std::move(mesh); }

    Bounds WorldBounds() const override;

    /// The mesh as a member, for the content registry.
    static constexpr auto MeshMember() { return &MeshRenderer::mesh_; }

private:
    std::shared_ptr<const Mesh> mesh_;
};
} // namespace engine

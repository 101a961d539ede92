#pragma once
// Triangle mesh kept as flat attribute arrays (positions, normals, colours, uvs) plus one index
// list per sub-mesh, the form a GPU backend uploads as is. Version() changes whenever the data
// does, so a backend re-uploads only what changed. Front faces wind clockwise as seen from
// outside (the left-handed frame of the engine).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/bounds.h"

namespace engine
{
class Mesh
{
public:
    Mesh() = default;
    explicit Mesh(std::string name) : name(std::move(name)) {}

    std::string name;

    const std::vector<Vector3>& Vertices() const { return vertices_; }
    const std::vector<Vector3>& Normals() const { return normals_; }
    const std::vector<Color>& Colors() const { return colors_; }
    const std::vector<Vector2>& UVs() const { return uvs_; }
    std::size_t VertexCount() const { return vertices_.size(); }

    void SetVertices(std::vector<Vector3> v);
    void SetNormals(std::vector<Vector3> n);
    void SetColors(std::vector<Color> c);
    /// Every vertex takes this colour.
    void SetColor(const Color& c);
    void SetUVs(std::vector<Vector2> uv);

    int SubMeshCount() const { return static_cast<int>(subMeshes_.size()); }
    /// Indices of one sub-mesh, three per triangle.
    const std::vector<uint32_t>& Triangles(int subMesh = 0) const;
    void SetTriangles(std::vector<uint32_t> indices, int subMesh = 0);
    std::size_t TriangleCount() const;

    /// Box around the vertices (kept up to date by the setters).
    const Bounds& GetBounds() const { return bounds_; }
    void RecalculateBounds();
    /// Normals from the triangles, area weighted; unshared vertices give flat faces.
    void RecalculateNormals();
    /// Attribute arrays agree in length (or are empty) and every index names a vertex (checked
    /// once per version).
    bool IsValid() const;

    uint32_t Version() const { return version_; }

private:
    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Color> colors_;
    std::vector<Vector2> uvs_;
    std::vector<std::vector<uint32_t>> subMeshes_{1};
    Bounds bounds_;
    uint32_t version_ = 1;
    mutable uint32_t checkedVersion_ = 0; ///< version IsValid last looked at
    mutable bool valid_ = false;
};
} // namespace engine

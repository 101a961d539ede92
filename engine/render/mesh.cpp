#include "engine/render/mesh.h"

namespace engine
{
void Mesh::SetVertices(std::vector<Vector3> v)
{
    vertices_ = std::move(v);
    RecalculateBounds();
    ++version_;
}

void Mesh::SetNormals(std::vector<Vector3> n)
{
    normals_ = std::move(n);
    ++version_;
}

void Mesh::SetColors(std::vector<Color> c)
{
    colors_ = std::move(c);
    ++version_;
}

void Mesh::SetColor(const Color& c)
{
    colors_.assign(vertices_.size(), c);
    ++version_;
}

void Mesh::SetUVs(std::vector<Vector2> uv)
{
    uvs_ = std::move(uv);
    ++version_;
}

const std::vector<uint32_t>& Mesh::Triangles(int subMesh) const
{
    static const std::vector<uint32_t> none;
    if (subMesh < 0 || subMesh >= SubMeshCount()) return none;
    return subMeshes_[static_cast<std::size_t>(subMesh)];
}

void Mesh::SetTriangles(std::vector<uint32_t> indices, int subMesh)
{
    if (subMesh < 0) return;
    if (subMesh >= SubMeshCount()) subMeshes_.resize(static_cast<std::size_t>(subMesh) + 1);
    subMeshes_[static_cast<std::size_t>(subMesh)] = std::move(indices);
    ++version_;
}

std::size_t Mesh::TriangleCount() const
{
    std::size_t n = 0;
    for (auto& s : subMeshes_) n += s.size() / 3;
    return n;
}

void Mesh::RecalculateBounds()
{
    if (vertices_.empty()) {
        bounds_ = Bounds();
        return;
    }
    Vector3 mn = vertices_[0], mx = vertices_[0];
    for (const Vector3& p : vertices_) {
        mn = glm::min(mn, p);
        mx = glm::max(mx, p);
    }
    bounds_ = Bounds::FromMinMax(mn, mx);
}

void Mesh::RecalculateNormals()
{
    std::vector<Vector3> n(vertices_.size(), Vector3(0));
    for (auto& tris : subMeshes_)
        for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
            const uint32_t a = tris[i], b = tris[i + 1], c = tris[i + 2];
            if (a >= n.size() || b >= n.size() || c >= n.size()) continue;
            const Vector3 face = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
            n[a] += face;
            n[b] += face;
            n[c] += face;
        }
    for (Vector3& v : n) {
        const float len = glm::length(v);
        v = len > 1e-12f ? v / len : Vector3(0, 1, 0);
    }
    SetNormals(std::move(n));
}

bool Mesh::IsValid() const
{
    if (checkedVersion_ == version_) return valid_;
    checkedVersion_ = version_;
    valid_ = false;
    const std::size_t nv = vertices_.size();
    if ((!normals_.empty() && normals_.size() != nv) || (!colors_.empty() && colors_.size() != nv) ||
        (!uvs_.empty() && uvs_.size() != nv))
        return false;
    for (auto& tris : subMeshes_) {
        if (tris.size() % 3 != 0) return false;
        for (uint32_t i : tris)
            if (i >= nv) return false;
    }
    valid_ = true;
    return true;
}
} // namespace engine

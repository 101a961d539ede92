/*
 * Builds flat-shaded meshes for six basic shapes and hands them out as fresh copies, as shared
 * meshes or in new scene objects. Shapes are fed to FlatBuilder one convex face at a time, and it
 * works out each normal and winding. Box and quad list their faces directly, while the round
 * shapes are side profiles that Lathe turns about y. The shared meshes also come from Make, kept
 * either in one static per kind or in a mutex-guarded map by kind and segment count; the two
 * stores hold separate mesh objects.
 */
#include "engine/render/primitives.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

#include "engine/core/world.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"

namespace engine
{
namespace
{
/// Collects flat faces: each face gets its own vertices, its normal, and the winding that
/// makes it front-facing from the side the hint points to.
class FlatBuilder
{
public:
    /// A planar convex polygon, points in order around it.
    void AddPolygon(const Vector3* p, const Vector2* uv, int n, const Vector3& outward)
    {
        Vector3 normal = Newell(p, n);
        const float len = glm::length(normal);
        // The Newell sum is twice the polygon's area long: 2 for a unit square, about 0 when the
        // points coincide or lie in a line. Such a face has no usable normal and is dropped before
        // anything is appended.
        if (len < 1e-9f) return;
        normal /= len;
        // Only the side that outward points to matters, not its length. The quad's points give (0,
        // 0, 1), its hint is (0, 0, -1), so the normal is flipped.
        if (glm::dot(normal, outward) < 0) normal = -normal;
        const auto base = static_cast<uint32_t>(pos_.size());
        for (int i = 0; i < n; ++i) {
            pos_.push_back(p[i]);
            nrm_.push_back(normal);
            uv_.push_back(uv[i]);
        }
        // Front faces: cross(b - a, c - a) points along the outward normal (clockwise seen
        // from outside in the left-handed frame).
        for (int i = 1; i + 1 < n; ++i) {
            // A fan from the first point, which covers the face only if it is convex: 4 points
            // give (0, 1, 2) and (0, 2, 3), counted from base.
            uint32_t a = base, b = base + static_cast<uint32_t>(i), c = base + static_cast<uint32_t>(i + 1);
            // Tested against the normal already turned outward, so callers may list points in
            // either direction. The quad's triangles become (0, 2, 1) and (0, 3, 2).
            if (glm::dot(glm::cross(pos_[b] - pos_[a], pos_[c] - pos_[a]), normal) < 0) std::swap(b, c);
            idx_.insert(idx_.end(), {a, b, c});
        }
    }

    // Moves the collected arrays into the mesh, so a builder is good for one mesh.
    std::shared_ptr<Mesh> Build(std::string name)
    {
        auto m = std::make_shared<Mesh>(std::move(name));
        m->SetVertices(std::move(pos_));
        m->SetNormals(std::move(nrm_));
        m->SetUVs(std::move(uv_));
        m->SetColor(Color::White());
        m->SetTriangles(std::move(idx_));
        return m;
    }

private:
    static Vector3 Newell(const Vector3* p, int n)
    {
        Vector3 s(0);
        for (int i = 0; i < n; ++i) {
            const Vector3& a = p[i];
            const Vector3& b = p[(i + 1) % n];
            s.x += (a.y - b.y) * (a.z + b.z);
            s.y += (a.z - b.z) * (a.x + b.x);
            s.z += (a.x - b.x) * (a.y + b.y);
        }
        return s;
    }

    std::vector<Vector3> pos_, nrm_;
    std::vector<Vector2> uv_;
    std::vector<uint32_t> idx_;
};

struct ProfilePoint
{
    float radius;
    float y;
};

/// A solid of revolution about y from a profile running top to bottom; rings of radius 0 are
/// poles (or cap centres).
std::shared_ptr<Mesh> Lathe(const char* name, const std::vector<ProfilePoint>& profile, int segments)
{
    FlatBuilder b;
    segments = std::max(segments, 3);
    const float step = 2.f * math::Pi / static_cast<float>(segments);
    auto at = [&](const ProfilePoint& pp, int j) {
        // The modulo takes the last column back to angle 0, so the seam closes on exactly the same
        // positions, while u still runs on to 1 there.
        const float a = step * static_cast<float>(j % segments);
        return Vector3(pp.radius * std::cos(a), pp.y, pp.radius * std::sin(a));
    };
    const float rows = static_cast<float>(profile.size() - 1);
    for (std::size_t i = 0; i + 1 < profile.size(); ++i) {
        const ProfilePoint& top = profile[i];
        const ProfilePoint& bot = profile[i + 1];
        const float v0 = 1.f - static_cast<float>(i) / rows, v1 = 1.f - static_cast<float>(i + 1) / rows;
        for (int j = 0; j < segments; ++j) {
            const float u0 = static_cast<float>(j) / static_cast<float>(segments);
            const float u1 = static_cast<float>(j + 1) / static_cast<float>(segments);
            const Vector3 p[4] = {at(top, j), at(top, j + 1), at(bot, j + 1), at(bot, j)};
            const Vector2 uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
            // Seen from the origin, the centroid lies on the outer side of its face, because the
            // profiles used here make convex solids around the origin. A hollow or off-centre
            // profile could get faces turned inward.
            const Vector3 centroid = (p[0] + p[1] + p[2] + p[3]) * 0.25f;
            if (top.radius <= 0 && bot.radius <= 0) continue;
            // At a pole two corners coincide, so the quad becomes a triangle whose tip takes the u
            // midway between its columns: 1/24 for the first of 12 segments. The test is <=
            // because the sine at the end of a sphere profile can come out slightly below 0.
            if (top.radius <= 0) {
                const Vector3 t[3] = {p[0], p[2], p[3]};
                const Vector2 tu[3] = {{(u0 + u1) * 0.5f, v0}, uv[2], uv[3]};
                b.AddPolygon(t, tu, 3, centroid);
            } else if (bot.radius <= 0) {
                const Vector3 t[3] = {p[0], p[1], p[2]};
                const Vector2 tu[3] = {uv[0], uv[1], {(u0 + u1) * 0.5f, v1}};
                b.AddPolygon(t, tu, 3, centroid);
            } else {
                b.AddPolygon(p, uv, 4, centroid);
            }
        }
    }
    return b.Build(name);
}

std::shared_ptr<Mesh> MakeBox()
{
    FlatBuilder b;
    const Vector2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {1.f, -1.f}) {
            Vector3 n(0);
            n[axis] = sign;
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            Vector3 p[4];
            const float du[4] = {-0.5f, 0.5f, 0.5f, -0.5f}, dv[4] = {-0.5f, -0.5f, 0.5f, 0.5f};
            for (int k = 0; k < 4; ++k) {
                p[k] = n * 0.5f;
                p[k][u] = du[k];
                p[k][v] = dv[k];
            }
            // The corners run in the same order for both signs; AddPolygon turns the normal and
            // winding for whichever side needs it.
            b.AddPolygon(p, uv, 4, n);
        }
    return b.Build("Box");
}

std::shared_ptr<Mesh> MakeQuad()
{
    FlatBuilder b;
    const Vector3 p[4] = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    const Vector2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    b.AddPolygon(p, uv, 4, Vector3(0, 0, -1));
    return b.Build("Quad");
}

// Angles are measured from +y: 0 is the top, pi / 2 the widest ring, pi the bottom. They must rise
// from one to the other to give Lathe its top-to-bottom order. Both ends are included, so the
// result has rings + 1 points, and rings must not be 0 because it divides.
std::vector<ProfilePoint> SphereProfile(int rings, float radius, float yOffset, float from, float to)
{
    std::vector<ProfilePoint> out;
    for (int i = 0; i <= rings; ++i) {
        const float t = from + (to - from) * static_cast<float>(i) / static_cast<float>(rings);
        out.push_back({radius * std::sin(t), yOffset + radius * std::cos(t)});
    }
    return out;
}
} // namespace

std::shared_ptr<Mesh> Primitives::Make(PrimitiveType type, int segments)
{
    // Clamped here as well as in Lathe, because the ring counts below are derived from it.
    segments = std::max(segments, 3);
    switch (type) {
    case PrimitiveType::Box: return MakeBox();
    case PrimitiveType::Quad: return MakeQuad();
    case PrimitiveType::Sphere: {
        // 12 segments give 8 rings; 8 segments give 16 / 3 = 5, cut to 4.
        const int rings = std::max(2, (segments * 2 / 3) & ~1); // even, so the equator is a ring
        return Lathe("Sphere", SphereProfile(rings, 0.5f, 0.f, 0.f, math::Pi), segments);
    }
    case PrimitiveType::Cylinder: return Lathe("Cylinder", {{0, 1}, {0.5f, 1}, {0.5f, -1}, {0, -1}}, segments);
    case PrimitiveType::Cone: return Lathe("Cone", {{0, 0.5f}, {0.5f, -0.5f}, {0, -0.5f}}, segments);
    case PrimitiveType::Capsule: {
        const int cap = std::max(2, segments / 4);
        auto p = SphereProfile(cap, 0.5f, 0.5f, 0.f, math::Pi * 0.5f);
        auto low = SphereProfile(cap, 0.5f, -0.5f, math::Pi * 0.5f, math::Pi);
        // The upper half ends at radius 0.5, y 0.5 and the lower starts at radius 0.5, y -0.5, so
        // the row between them becomes the straight wall.
        p.insert(p.end(), low.begin(), low.end());
        return Lathe("Capsule", p, segments);
    }
    }
    // Reached only by a value outside the enum.
    return MakeBox();
}

// The first call builds the mesh with Make's default of 12 segments. A function's static is
// initialised once even when threads race for it. SegmentsOf returns 0 for these meshes, since
// they are not on the shelf.
#define LR_PRIMITIVE(fn, type)                                                                                         \
    const std::shared_ptr<const Mesh>& Primitives::fn()                                                                \
    {                                                                                                                  \
        static const std::shared_ptr<const Mesh> m = Make(PrimitiveType::type);                                        \
        return m;                                                                                                      \
    }
LR_PRIMITIVE(Box, Box)
LR_PRIMITIVE(Sphere, Sphere)
LR_PRIMITIVE(Cylinder, Cylinder)
LR_PRIMITIVE(Cone, Cone)
LR_PRIMITIVE(Capsule, Capsule)
LR_PRIMITIVE(Quad, Quad)
#undef LR_PRIMITIVE

namespace
{
struct SharedMeshes
{
    std::mutex mutex; // content may be read off the main thread
    std::map<std::pair<PrimitiveType, int>, std::shared_ptr<const Mesh>> meshes;
};
SharedMeshes& Shelf()
{
    static SharedMeshes shelf;
    return shelf;
}
} // namespace

std::shared_ptr<const Mesh> Primitives::Shared(PrimitiveType type, int segments)
{
    SharedMeshes& shelf = Shelf();
    std::lock_guard lock(shelf.mutex);
    // A new key gets an empty slot, filled while the lock is still held, so threads asking for the
    // same key at once receive one mesh. The key holds segments as passed, before Make clamps it.
    std::shared_ptr<const Mesh>& m = shelf.meshes[{type, segments}];
    if (!m) m = Make(type, segments);
    return m;
}

int Primitives::SegmentsOf(const std::shared_ptr<const Mesh>& mesh)
{
    SharedMeshes& shelf = Shelf();
    std::lock_guard lock(shelf.mutex);
    // Compares pointers, not geometry, so a copy with the same shape is not found.
    for (const auto& [key, m] : shelf.meshes)
        if (m == mesh) return key.second;
    return 0;
}

const std::shared_ptr<const Mesh>& Primitives::Get(PrimitiveType type)
{
    switch (type) {
    case PrimitiveType::Box: return Box();
    case PrimitiveType::Sphere: return Sphere();
    case PrimitiveType::Cylinder: return Cylinder();
    case PrimitiveType::Cone: return Cone();
    case PrimitiveType::Capsule: return Capsule();
    case PrimitiveType::Quad: return Quad();
    }
    return Box();
}

// Matches exactly, case included. "Cube" does not survive a round trip: it becomes Box, which Name
// writes as "Box".
std::optional<PrimitiveType> Primitives::TypeFromName(std::string_view name)
{
    if (name == "Box" || name == "Cube") return PrimitiveType::Box;
    if (name == "Sphere") return PrimitiveType::Sphere;
    if (name == "Cylinder") return PrimitiveType::Cylinder;
    if (name == "Cone") return PrimitiveType::Cone;
    if (name == "Capsule") return PrimitiveType::Capsule;
    if (name == "Quad") return PrimitiveType::Quad;
    return std::nullopt;
}

const char* Primitives::Name(PrimitiveType type)
{
    switch (type) {
    case PrimitiveType::Box: return "Box";
    case PrimitiveType::Sphere: return "Sphere";
    case PrimitiveType::Cylinder: return "Cylinder";
    case PrimitiveType::Cone: return "Cone";
    case PrimitiveType::Capsule: return "Capsule";
    case PrimitiveType::Quad: return "Quad";
    }
    return "Box";
}

SceneObject& Primitives::CreateObject(World& world, PrimitiveType type, std::string name, Transform* parent)
{
    SceneObject& obj = world.CreateObject(name.empty() ? Name(type) : std::move(name), parent);
    auto& r = obj.AddComponent<MeshRenderer>();
    r.SetMesh(Get(type));
    r.SetSharedMaterial(Material::Default());
    return obj;
}
} // namespace engine

#include <gtest/gtest.h>

#include "engine/render/primitives.h"

using namespace engine;

namespace
{
struct PrimitiveCase
{
    PrimitiveType type;
    std::size_t triangles;
    Vector3 min, max;
};

// Sizes of the usual engine primitives; 12 sides around the axis.
const PrimitiveCase kCases[] = {
    {PrimitiveType::Box, 12, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    {PrimitiveType::Sphere, 2 * 12 + 12 * 6 * 2, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    {PrimitiveType::Cylinder, 12 * 4, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
    {PrimitiveType::Cone, 12 * 2, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    {PrimitiveType::Capsule, 2 * 12 + 5 * 12 * 2, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
    {PrimitiveType::Quad, 2, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}},
};
} // namespace

TEST(Primitives, CountsBoundsAndFlatOutwardNormals)
{
    for (const PrimitiveCase& c : kCases) {
        SCOPED_TRACE(Primitives::Name(c.type));
        const Mesh& m = *Primitives::Get(c.type);
        ASSERT_TRUE(m.IsValid());
        EXPECT_EQ(m.TriangleCount(), c.triangles);
        ASSERT_EQ(m.Normals().size(), m.VertexCount());
        ASSERT_EQ(m.Colors().size(), m.VertexCount());
        ASSERT_EQ(m.UVs().size(), m.VertexCount());
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_NEAR(m.GetBounds().Min()[i], c.min[i], 1e-5f);
            EXPECT_NEAR(m.GetBounds().Max()[i], c.max[i], 1e-5f);
        }
        for (const Color& col : m.Colors()) EXPECT_EQ(col, Color::White());
        const auto& v = m.Vertices();
        const auto& n = m.Normals();
        const auto& tris = m.Triangles();
        for (std::size_t t = 0; t < tris.size(); t += 3) {
            const uint32_t a = tris[t], b = tris[t + 1], cc = tris[t + 2];
            const Vector3 face = glm::normalize(glm::cross(v[b] - v[a], v[cc] - v[a]));
            const Vector3 centroid = (v[a] + v[b] + v[cc]) / 3.f;
            for (uint32_t k : {a, b, cc}) {
                EXPECT_NEAR(glm::length(n[k]), 1.f, 1e-5f);
                // Flat shading: each corner carries the face's own normal.
                EXPECT_GT(glm::dot(n[k], face), 0.9999f);
            }
            // Front faces (clockwise from outside) point away from the centre.
            if (c.type == PrimitiveType::Quad)
                EXPECT_NEAR(face.z, -1.f, 1e-6f);
            else
                EXPECT_GT(glm::dot(face, centroid), 0.f);
        }
    }
}

TEST(Primitives, SharedMeshesAreCachedAndMakeGivesOwnCopies)
{
    EXPECT_EQ(Primitives::Box().get(), Primitives::Box().get());
    EXPECT_EQ(Primitives::Get(PrimitiveType::Sphere).get(), Primitives::Sphere().get());
    auto own = Primitives::Make(PrimitiveType::Box);
    EXPECT_NE(own.get(), Primitives::Box().get());
    own->SetColor(Color(1, 0, 0));
    EXPECT_EQ(Primitives::Box()->Colors()[0], Color::White());
}

TEST(Primitives, SegmentsChangeTheRoundShapes)
{
    auto coarse = Primitives::Make(PrimitiveType::Cylinder, 6);
    EXPECT_EQ(coarse->TriangleCount(), 6u * 4u);
    auto degenerate = Primitives::Make(PrimitiveType::Cone, 1); // raised to 3 sides
    EXPECT_EQ(degenerate->TriangleCount(), 3u * 2u);
    EXPECT_TRUE(degenerate->IsValid());
}

TEST(Primitives, NamesRoundTrip)
{
    for (const PrimitiveCase& c : kCases) EXPECT_EQ(Primitives::TypeFromName(Primitives::Name(c.type)), c.type);
    EXPECT_EQ(Primitives::TypeFromName("Cube"), PrimitiveType::Box);
    EXPECT_FALSE(Primitives::TypeFromName("Teapot").has_value());
}

TEST(Mesh, ValidityCatchesBadIndicesAndMismatchedArrays)
{
    Mesh m;
    m.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    m.SetTriangles({0, 1, 2});
    EXPECT_TRUE(m.IsValid());
    m.SetTriangles({0, 1, 3});
    EXPECT_FALSE(m.IsValid());
    m.SetTriangles({0, 1, 2});
    m.SetNormals({{0, 0, 1}});
    EXPECT_FALSE(m.IsValid());
    m.RecalculateNormals();
    EXPECT_TRUE(m.IsValid());
    EXPECT_NEAR(std::abs(m.Normals()[0].z), 1.f, 1e-6f);
}

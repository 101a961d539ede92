#pragma once
// Low-poly primitive meshes, flat shaded (every face has its own vertices and normal) with white
// vertex colours; a part's colour comes from its material. Sizes follow the usual engine
// primitives: box 1 x 1 x 1, sphere diameter 1, cylinder and capsule height 2 and diameter 1,
// cone height 1 and base diameter 1 (apex up), quad 1 x 1 in the xy plane facing -z. All are
// centred on the origin.
#include <memory>
#include <optional>
#include <string_view>

#include "engine/render/mesh.h"

namespace engine
{
class SceneObject;
class Transform;
class World;

enum class PrimitiveType
{
    Box,
    Sphere,
    Cylinder,
    Cone,
    Capsule,
    Quad
};

class Primitives
{
public:
    // Shared meshes, built once per process. Do not change them: Make() gives an own copy.
    static const std::shared_ptr<const Mesh>& Box();
    static const std::shared_ptr<const Mesh>& Sphere();
    static const std::shared_ptr<const Mesh>& Cylinder();
    static const std::shared_ptr<const Mesh>& Cone();
    static const std::shared_ptr<const Mesh>& Capsule();
    static const std::shared_ptr<const Mesh>& Quad();
    static const std::shared_ptr<const Mesh>& Get(PrimitiveType type);

    /// A fresh mesh of the kind; segments is the number of sides around the axis (rounded ones).
    static std::shared_ptr<Mesh> Make(PrimitiveType type, int segments = 12);
    /// The one shared mesh of the kind with this many sides, built on first use and kept for the
    /// run, so every part drawn with it batches together. Do not change it.
    static std::shared_ptr<const Mesh> Shared(PrimitiveType type, int segments);
    /// The sides of a mesh from Shared(); 0 for any other mesh.
    static int SegmentsOf(const std::shared_ptr<const Mesh>& mesh);

    /// "Box", "Sphere", ... (also "Cube"); none for other names.
    static std::optional<PrimitiveType> TypeFromName(std::string_view name);
    static const char* Name(PrimitiveType type);

    /// A new scene object drawing the shared mesh with the default material.
    static SceneObject& CreateObject(World& world, PrimitiveType type, std::string name = {},
                                     Transform* parent = nullptr);
};
} // namespace engine

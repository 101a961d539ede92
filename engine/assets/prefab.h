#pragma once
// A parsed prefab or scene file: a tree of nodes whose components were built and read from
// JSON once (prototypes). Instantiate copies the tree into a world.
//
// A node:
//   {"name": "WallMedium", "layer": 9, "active": true, "tag": "Obstacle",
//    "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//    "components": [{"type": "WallObstacle", "goodMin": 30, "exploder": "Pieces/TopBurst"}],
//    "children": [ nodes ]}
// or an instance of another prefab with overrides (name, layer, active, tag, position,
// rotation, scale; extra "components" and "children" are added to its root):
//   {"prefab": "Obstacles/WallMedium", "name": "Wall2", "position": [80, 0, 0]}
// A scene file is {"objects": [ nodes ]}. Keys starting with "//" are notes and are skipped.
#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine
{
class Component;
class ComponentType;

class Prefab
{
public:
    /// Parses a prefab (one node) or, with scene set, a scene file. Faults are logged with the
    /// file and the JSON pointer and the rest loads; null only when nothing usable is left
    /// (a prefab whose root is not a node) or the nodes nest deeper than kMaxDepth. Never throws.
    static std::unique_ptr<Prefab> Parse(const nlohmann::json& doc, const std::string& file, bool scene = false);

    /// Levels of nesting a prefab or scene may have, included prefabs counted in (a lone root
    /// is 1). Far above any model; it keeps the recursive walks of the tree (parsing,
    /// instantiating, transforms) well inside the stack.
    static constexpr int kMaxDepth = 64;
    /// Levels of nesting of the deepest node.
    int Depth() const { return depth_; }

    const std::string& File() const { return file_; }
    /// Every load error, as logged.
    const std::vector<std::string>& Errors() const { return errors_; }
    std::size_t NodeCount() const { return nodes_.size(); }
    /// Top-level nodes: one for a prefab, the objects of a scene.
    const std::vector<int>& Roots() const { return roots_; }

    /// A resolved reference of a prototype: the field at this address points at a node's
    /// object (component -1) or at one of its components.
    struct RefSlot
    {
        const void* field;
        int node;
        int component;
    };
    struct ComponentSlot
    {
        const ComponentType* type;
        std::shared_ptr<Component> proto; ///< shared with the prefabs this one includes
        std::vector<RefSlot> refs;
    };
    struct Node
    {
        std::string name;
        std::string tag;
        int parent = -1;
        int layer = 0;
        bool active = true;
        Vector3 position{0, 0, 0};
        Quaternion rotation{1, 0, 0, 0};
        Vector3 scale{1, 1, 1};
        std::vector<ComponentSlot> components;
        std::vector<int> children;
    };
    /// Parents come before their children.
    const std::vector<Node>& Nodes() const { return nodes_; }

    ~Prefab();

private:
    friend class PrefabParser;
    Prefab() = default;
    std::string file_;
    std::vector<std::string> errors_;
    std::vector<Node> nodes_;
    std::vector<int> roots_;
    int depth_ = 0;
};
} // namespace engine

#include "engine/assets/prefab.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "engine/assets/component_registry.h"
#include "engine/assets/ref_path.h"
#include "engine/assets/resources.h"
#include "engine/core/component.h"
#include "engine/core/log.h"

namespace engine
{
Prefab::~Prefab() = default;

// Builds a Prefab from JSON. References are noted while reading and resolved once the whole
// tree exists, so a path may name a node that comes later in the file.
class PrefabParser final : public ReadContext
{
public:
    PrefabParser(Prefab& p, const std::string& file) : ReadContext(file), p_(p) {}

    void ParseScene(const nlohmann::json& doc)
    {
        if (!doc.is_object()) {
            Error("expected object {\"objects\": [...]}");
            return;
        }
        for (auto& [key, v] : doc.items()) {
            if (key.starts_with("//")) continue;
            PointerScope s(*this, key);
            if (key != "objects") {
                Error("unknown key '" + key + "'");
                continue;
            }
            if (!v.is_array()) {
                Error("expected array of nodes");
                continue;
            }
            for (std::size_t i = 0; i < v.size(); ++i) {
                PointerScope e(*this, i);
                ParseNode(v[i], -1, "GameObject", 1);
            }
        }
    }

    void ParsePrefab(const nlohmann::json& doc)
    {
        std::string leaf = File();
        if (const auto slash = leaf.rfind('/'); slash != std::string::npos) leaf = leaf.substr(slash + 1);
        if (const auto dot = leaf.rfind('.'); dot != std::string::npos && dot > 0) leaf = leaf.substr(0, dot);
        ParseNode(doc, -1, leaf, 1);
    }

    /// True when some node was beyond Prefab::kMaxDepth (the file is refused).
    bool TooDeep() const { return tooDeep_; }

    void ResolveRefs()
    {
        for (const Pending& r : pending_) Resolve(r);
        pending_.clear();
    }

    void ReadRef(const std::string& path, void* ref, const RefTraits& traits) override
    {
        pending_.push_back({curNode_, curComp_, ref, path, &traits, Pointer()});
    }

private:
    struct Pending
    {
        int node;
        int comp;
        const void* field;
        std::string path;
        const RefTraits* traits;
        std::string pointer;
    };

    int AddNode(int parent)
    {
        const int idx = static_cast<int>(p_.nodes_.size());
        p_.nodes_.emplace_back();
        p_.nodes_.back().parent = parent;
        Link(idx, parent);
        return idx;
    }

    void Link(int idx, int parent)
    {
        if (parent >= 0)
            p_.nodes_[static_cast<std::size_t>(parent)].children.push_back(idx);
        else
            p_.roots_.push_back(idx);
    }

    // Copies another prefab's tree under parent; its prototypes are shared.
    int Splice(const Prefab& inner, int parent)
    {
        const int offset = static_cast<int>(p_.nodes_.size());
        const int innerRoot = inner.roots_.front();
        // Nodes of the first root are contiguous from it (parents first, depth first).
        std::size_t end = static_cast<std::size_t>(innerRoot) + 1;
        while (end < inner.nodes_.size() && inner.nodes_[end].parent != -1) ++end;
        for (std::size_t k = static_cast<std::size_t>(innerRoot); k < end; ++k) {
            Prefab::Node n = inner.nodes_[k];
            const int shift = offset - innerRoot;
            n.parent = n.parent < 0 ? parent : n.parent + shift;
            for (int& c : n.children) c += shift;
            for (auto& slot : n.components)
                for (auto& r : slot.refs) r.node += shift;
            p_.nodes_.push_back(std::move(n));
        }
        Link(offset, parent);
        return offset;
    }

    Prefab::Node& NodeAt(int i) { return p_.nodes_[static_cast<std::size_t>(i)]; }

    /// depth: the node's level of nesting, 1 for a root.
    int ParseNode(const nlohmann::json& j, int parent, const std::string& defaultName, int depth)
    {
        if (tooDeep_) return -1;
        if (depth > Prefab::kMaxDepth) {
            // Said once, without the pointer: at this depth it is longer than the line.
            tooDeep_ = true;
            Log::Errorf("{}: nodes nested deeper than {} levels of children; the file is not loaded", File(),
                        Prefab::kMaxDepth);
            return -1;
        }
        if (!j.is_object()) {
            Error("expected object (a node)");
            return -1;
        }
        int idx = -1;
        if (auto it = j.find("prefab"); it != j.end()) {
            PointerScope s(*this, "prefab");
            if (!it->is_string()) {
                Error("expected prefab name (string)");
                return -1;
            }
            const Prefab* inner = Resources::LoadPrefab(it->get_ref<const std::string&>());
            if (!inner || inner->roots_.empty()) {
                Error("cannot load prefab '" + it->get<std::string>() + "'; the node is left out");
                return -1;
            }
            if (depth - 1 + inner->depth_ > Prefab::kMaxDepth) {
                tooDeep_ = true;
                Log::Errorf("{}: with prefab '{}' ({} levels) at level {}, nodes nest deeper than {} levels; the "
                            "file is not loaded",
                            File(), it->get<std::string>(), inner->depth_, depth, Prefab::kMaxDepth);
                return -1;
            }
            idx = Splice(*inner, parent);
        } else {
            idx = AddNode(parent);
            NodeAt(idx).name = defaultName;
        }
        for (auto& [key, v] : j.items()) {
            if (key == "prefab" || key.starts_with("//")) continue;
            PointerScope s(*this, key);
            if (key == "name") {
                Codec<std::string>::Read(v, NodeAt(idx).name, *this);
            } else if (key == "tag") {
                Codec<std::string>::Read(v, NodeAt(idx).tag, *this);
            } else if (key == "layer") {
                int64_t layer = 0;
                if (detail::ReadInteger(v, 0, 31, layer, *this)) NodeAt(idx).layer = static_cast<int>(layer);
            } else if (key == "active") {
                Codec<bool>::Read(v, NodeAt(idx).active, *this);
            } else if (key == "position") {
                Codec<Vector3>::Read(v, NodeAt(idx).position, *this);
            } else if (key == "rotation") {
                Codec<Quaternion>::Read(v, NodeAt(idx).rotation, *this);
            } else if (key == "scale") {
                Codec<Vector3>::Read(v, NodeAt(idx).scale, *this);
            } else if (key == "components") {
                ParseComponents(v, idx);
            } else if (key == "children") {
                if (!v.is_array()) {
                    Error("expected array of nodes");
                    continue;
                }
                for (std::size_t i = 0; i < v.size() && !tooDeep_; ++i) {
                    PointerScope e(*this, i);
                    ParseNode(v[i], idx, "GameObject", depth + 1);
                }
            } else {
                Error("unknown key '" + key + "'");
            }
        }
        return idx;
    }

    void ParseComponents(const nlohmann::json& arr, int node)
    {
        if (!arr.is_array()) {
            Error("expected array of components");
            return;
        }
        const ComponentRegistry& reg = ComponentRegistry::Instance();
        for (std::size_t i = 0; i < arr.size(); ++i) {
            PointerScope s(*this, i);
            const nlohmann::json& cj = arr[i];
            if (!cj.is_object()) {
                Error("expected object (a component)");
                continue;
            }
            auto t = cj.find("type");
            if (t == cj.end() || !t->is_string()) {
                Error("component without a \"type\" name; it is left out");
                continue;
            }
            const std::string& typeName = t->get_ref<const std::string&>();
            const ComponentType* type = reg.Find(typeName);
            if (!type || !type->CanCreate()) {
                PointerScope ts(*this, "type");
                Error(type ? "component type '" + typeName + "' is abstract; it is left out"
                           : "unknown component type '" + typeName + "'; it is left out");
                continue;
            }
            std::shared_ptr<Component> proto = type->Create();
            auto& comps = NodeAt(node).components;
            comps.push_back({type, proto, {}});
            curNode_ = node;
            curComp_ = static_cast<int>(comps.size()) - 1;
            for (auto& [key, v] : cj.items()) {
                if (key == "type" || key.starts_with("//")) continue;
                PointerScope fs(*this, key);
                if (key == "enabled") {
                    bool enabled = true;
                    if (Codec<bool>::Read(v, enabled, *this)) proto->SetEnabled(enabled);
                    continue;
                }
                const FieldInfo* f = type->FindField(key);
                if (!f) {
                    Error("unknown field '" + key + "' of " + typeName);
                    continue;
                }
                f->Read(v, static_cast<Component*>(proto.get()), *this);
            }
            curNode_ = curComp_ = -1;
        }
    }

    int RootOf(int node) const
    {
        while (p_.nodes_[static_cast<std::size_t>(node)].parent >= 0)
            node = p_.nodes_[static_cast<std::size_t>(node)].parent;
        return node;
    }

    void Resolve(const Pending& r)
    {
        RefPath path;
        std::string error;
        const ComponentType* type = nullptr;
        if (!ParseRefPath(r.path, path, error) || !RefPathType(path, *r.traits, type, error)) {
            ErrorAt(r.pointer, error);
            return;
        }
        int cur = RootOf(r.node);
        std::size_t i = 0;
        if (path.fromTop) {
            cur = -1;
            for (int root : p_.roots_)
                if (p_.nodes_[static_cast<std::size_t>(root)].name == path.segments[0]) {
                    cur = root;
                    break;
                }
            if (cur < 0) {
                ErrorAt(r.pointer, "no top-level object '" + std::string(path.segments[0]) + "'");
                return;
            }
            i = 1;
        }
        for (; i < path.segments.size(); ++i) {
            int next = -1;
            for (int c : p_.nodes_[static_cast<std::size_t>(cur)].children)
                if (p_.nodes_[static_cast<std::size_t>(c)].name == path.segments[i]) {
                    next = c;
                    break;
                }
            if (next < 0) {
                ErrorAt(r.pointer, "no object '" + std::string(path.segments[i]) + "' below '" +
                                       p_.nodes_[static_cast<std::size_t>(cur)].name + "' (path '" + r.path + "')");
                return;
            }
            cur = next;
        }
        int comp = -1;
        if (r.traits->component) {
            const auto& comps = p_.nodes_[static_cast<std::size_t>(cur)].components;
            comp = PickComponent(
                comps.size(), [&](std::size_t k) -> const Object* { return comps[k].proto.get(); }, type, *r.traits);
            if (comp < 0) {
                ErrorAt(r.pointer, "no component " + (type ? type->Name() : r.traits->typeName()) + " on '" +
                                       p_.nodes_[static_cast<std::size_t>(cur)].name + "' (path '" + r.path + "')");
                return;
            }
        }
        NodeAt(r.node).components[static_cast<std::size_t>(r.comp)].refs.push_back({r.field, cur, comp});
    }

    Prefab& p_;
    std::vector<Pending> pending_;
    bool tooDeep_ = false;
    int curNode_ = -1;
    int curComp_ = -1;
};

std::unique_ptr<Prefab> Prefab::Parse(const nlohmann::json& doc, const std::string& file, bool scene)
{
    std::unique_ptr<Prefab> p(new Prefab());
    p->file_ = file;
    try {
        PrefabParser parser(*p, file);
        if (scene)
            parser.ParseScene(doc);
        else
            parser.ParsePrefab(doc);
        if (parser.TooDeep()) return nullptr;
        parser.ResolveRefs();
        p->errors_ = parser.Errors();
    } catch (const std::exception& e) {
        // A component's own code (a custom codec) may throw; the file is then unusable.
        Log::Errorf("{}: load failed: {}", file, e.what());
        return nullptr;
    }
    if (!scene && p->roots_.empty()) {
        Log::Errorf("{}: no usable root node; the prefab is not loaded", file);
        return nullptr;
    }
    // Parents come before their children.
    std::vector<int> depth(p->nodes_.size(), 1);
    for (std::size_t i = 0; i < p->nodes_.size(); ++i) {
        const int parent = p->nodes_[i].parent;
        if (parent >= 0) depth[i] = depth[static_cast<std::size_t>(parent)] + 1;
        p->depth_ = std::max(p->depth_, depth[i]);
    }
    return p;
}
} // namespace engine

// Prefab and scene files from anywhere: the reader must never crash, whatever the nodes,
// components and fields say (every component type of the game is registered, and a node may
// include the real content's prefabs), and what loads is copied into a world as the file says,
// then copied again as a live hierarchy. The copies stay under an inactive object, so the
// components' own start-up (services, files) does not run. The first byte picks prefab or scene.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/assets/instantiate.h"
#include "engine/assets/prefab.h"
#include "engine/core/app_paths.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "game/app/game_setup.h"

using namespace engine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        AppPaths::SetAssetsRoot(LR_SOURCE_ASSETS);
        RegisterGameComponents();
        return true;
    }();
    (void)ready;
    if (size == 0) return 0;
    const bool scene = data[0] & 1;
    // Content JSON allows comments, as the resource loader reads it.
    const nlohmann::json doc = nlohmann::json::parse(data + 1, data + size, nullptr, false, true);
    if (doc.is_discarded()) return 0;
    const std::string file = scene ? "scenes/Fuzz.json" : "Fuzz.json";
    const std::unique_ptr<Prefab> p = Prefab::Parse(doc, file, scene);
    if (!p) return 0;
    // Every fault names the file, so a designer knows where to look.
    for (const std::string& e : p->Errors())
        if (e.rfind(file + ": ", 0) != 0) std::abort();
    if (p->Depth() > Prefab::kMaxDepth) std::abort();
    const auto& nodes = p->Nodes();
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].parent >= static_cast<int>(i)) std::abort(); // parents come first

    World world;
    SceneObject& holder = world.CreateObject("Holder");
    holder.SetActive(false);
    std::size_t made = 0;
    if (scene) {
        made = InstantiateAll(*p, world, &holder.transform()).size();
        if (made != p->Roots().size()) std::abort();
    } else {
        SceneObject& copy = Instantiate(*p, &holder.transform());
        if (copy.Name() != nodes[static_cast<std::size_t>(p->Roots().front())].name) std::abort();
        Instantiate(copy, &holder.transform());
    }
    return 0;
}

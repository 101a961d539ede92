// Nesting has a limit: a prefab or scene whose children nest deeper than Prefab::kMaxDepth
// (included prefabs counted in) is refused with the file named, instead of overflowing the stack
// in the recursive walks of the tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/assets/instantiate.h"
#include "engine/assets/prefab.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "test_components.h"

using namespace engine;
using namespace assets_test;

namespace
{
/// A node whose children nest `levels` deep in all (a lone node is 1).
std::string Chain(int levels, const std::string& innermost = "{\"name\":\"leaf\"}")
{
    std::string s;
    for (int i = 1; i < levels; ++i) s += "{\"name\":\"n" + std::to_string(i) + "\",\"children\":[";
    s += innermost;
    for (int i = 1; i < levels; ++i) s += "]}";
    return s;
}
} // namespace

TEST(PrefabNesting, DeeperThanTheLimitIsRefusedWithTheFileNamed)
{
    RegisterTestComponents();
    struct Case
    {
        int levels;
        bool scene, loads;
    };
    const Case cases[] = {
        {Prefab::kMaxDepth, false, true},
        {Prefab::kMaxDepth + 1, false, false},
        {20000, false, false}, // about 400 KB: the stack overflowed at this depth
        {Prefab::kMaxDepth, true, true},
        {Prefab::kMaxDepth + 1, true, false},
        {20000, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.levels) + (c.scene ? " levels in a scene" : " levels in a prefab"));
        const std::string text = c.scene ? "{\"objects\":[" + Chain(c.levels) + "]}" : Chain(c.levels);
        const nlohmann::json doc = nlohmann::json::parse(text);
        LogCapture log;
        const std::unique_ptr<Prefab> p = Prefab::Parse(doc, "Deep.json", c.scene);
        EXPECT_EQ(p != nullptr, c.loads);
        if (c.loads) {
            ASSERT_TRUE(p);
            EXPECT_EQ(p->Depth(), c.levels);
            World w;
            SceneObject& o = Instantiate(*p);
            EXPECT_EQ(o.transform().ChildCount(), 1);
        } else {
            EXPECT_TRUE(log.Contains(LogLevel::Error, "Deep.json: nodes nested deeper than 64 levels"));
            EXPECT_EQ(log.Count(LogLevel::Error), 1) << "said once";
        }
    }
}

TEST(PrefabNesting, IncludedPrefabsCountIn)
{
    RegisterTestComponents();
    std::string tmpl = (std::filesystem::temp_directory_path() / "lr_nesting_XXXXXX").string();
    ASSERT_TRUE(::mkdtemp(tmpl.data()));
    const std::string dir = tmpl, old = AppPaths::AssetsRoot();
    AppPaths::SetAssetsRoot(dir);
    Resources::ClearCache();
    std::ofstream(dir + "/Inner.json") << Chain(30);
    // The included root takes the place of the node that names it.
    std::ofstream(dir + "/Fits.json") << Chain(Prefab::kMaxDepth - 29, "{\"prefab\":\"Inner\"}");
    std::ofstream(dir + "/TooDeep.json") << Chain(Prefab::kMaxDepth - 28, "{\"prefab\":\"Inner\"}");
    {
        LogCapture log;
        const Prefab* fits = Resources::LoadPrefab("Fits");
        ASSERT_TRUE(fits);
        EXPECT_EQ(fits->Depth(), Prefab::kMaxDepth);
        EXPECT_EQ(Resources::LoadPrefab("TooDeep"), nullptr);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "TooDeep.json: with prefab 'Inner' (30 levels)"));
    }
    AppPaths::SetAssetsRoot(old);
    Resources::ClearCache();
    std::filesystem::remove_all(dir);
}

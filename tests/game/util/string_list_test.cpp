#include <gtest/gtest.h>

#include "engine/assets/component_registry.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/prefab.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/util/string_list.h"
#include "game/util/util_components.h"

using namespace engine;
using Ravo::StringList;

TEST(StringList, LoadsFromContentAndAnswers)
{
    RegisterUtilComponents(ComponentRegistry::Instance());
    RegisterUtilComponents(ComponentRegistry::Instance());
    const nlohmann::json doc = {
        {"name", "Names"}, {"components", {{{"type", "StringList"}, {"strings", {"Ostrich", "Horse", "ostrich"}}}}}};
    auto prefab = Prefab::Parse(doc, "Names.json");
    ASSERT_NE(prefab, nullptr);
    EXPECT_TRUE(prefab->Errors().empty());
    World w;
    auto* list = Instantiate(*prefab).GetComponent<StringList>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Count(), 3);
    EXPECT_EQ((*list)[1], "Horse");
    EXPECT_TRUE(list->Contains("Ostrich"));
    EXPECT_FALSE(list->Contains("OSTRICH")) << "ordinal comparison";
    EXPECT_FALSE(list->Contains("Ostr"));
}

TEST(StringList, IndexOutsideTheListIsAnErrorLineAndEmpty)
{
    World w;
    auto& list = w.CreateObject("L").AddComponent<StringList>();
    list.strings = {"a"};
    LogCapture log;
    EXPECT_EQ(list[1], "");
    EXPECT_EQ(list[-1], "");
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_EQ(list[0], "a");
}

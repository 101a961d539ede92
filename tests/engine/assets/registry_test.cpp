#include <gtest/gtest.h>

#include "engine/assets/instantiate.h"
#include "engine/assets/prefab.h"
#include "test_components.h"

using namespace engine;
using namespace assets_test;

namespace
{
class RegistryTest : public ::testing::Test
{
protected:
    void SetUp() override { UseFixtureAssets(); }
};

class Stray : public Component
{
public:
    int n = 0;
};

class Named : public Component
{
public:
    float speed_ = 0;
    int lives = 0;
};
} // namespace

TEST_F(RegistryTest, AComponentIsNamedByItsRegistrationAndAFieldByItsMember)
{
    auto& reg = ComponentRegistry::Instance();
    reg.Register<Named>("NamedProbe").LR_FIELD(Named, speed_).LR_FIELD(Named, lives).Field("hearts", &Named::lives);
    Named probe;
    EXPECT_STREQ(probe.TypeName(), "NamedProbe");
    EXPECT_STREQ(Stray().TypeName(), "") << "an unregistered class has no type name";
    const ComponentType* type = reg.TypeOf<Named>();
    ASSERT_NE(type, nullptr);
    EXPECT_NE(type->FindField("speed"), nullptr) << "the member's trailing '_' is not part of the name";
    EXPECT_EQ(type->FindField("speed_"), nullptr);
    EXPECT_NE(type->FindField("lives"), nullptr);
    EXPECT_NE(type->FindField("hearts"), nullptr) << "a field may still take a name of its own";
}

TEST_F(RegistryTest, RegisteringTwiceIsHarmlessAndConflictsAreRefused)
{
    auto& reg = ComponentRegistry::Instance();
    const ComponentType* wall = reg.Find("WallObstacle");
    ASSERT_NE(wall, nullptr);
    const std::size_t fields = wall->Fields().size();
    LogCapture log;
    RegisterTestComponents();
    EXPECT_EQ(reg.Find("WallObstacle"), wall);
    EXPECT_EQ(wall->Fields().size(), fields);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);

    reg.Register<Stray>("Burst").LR_FIELD(Stray, n); // name taken by another class
    EXPECT_TRUE(log.Contains(LogLevel::Error, "'Burst' is taken"));
    EXPECT_EQ(reg.TypeOf<Stray>(), nullptr);
    EXPECT_EQ(reg.Find("Burst")->Type(), std::type_index(typeid(Burst)));
}

TEST_F(RegistryTest, DerivedTypesIncludeTheirBaseFields)
{
    auto& reg = ComponentRegistry::Instance();
    const ComponentType* wall = reg.Find("WallObstacle");
    const ComponentType* base = reg.Find("Obstacle");
    ASSERT_TRUE(wall && base);
    EXPECT_EQ(wall->BaseType(), base);
    EXPECT_FALSE(base->CanCreate());
    ASSERT_GE(wall->Fields().size(), 3u);
    EXPECT_EQ(wall->Fields()[0]->Name(), "goodMin");
    EXPECT_EQ(wall->Fields()[1]->Name(), "goodMax");
    EXPECT_NE(wall->FindField("exploder"), nullptr);

    // "#Obstacle" names the derived component by its base.
    const nlohmann::json doc = {
        {"name", "Root"},
        {"components", {{{"type", "Course"}, {"first", "Wall#Obstacle"}}}},
        {"children",
         {{{"name", "Wall"}, {"components", {{{"type", "Burst"}}, {{"type", "WallObstacle"}, {"goodMin", 7}}}}}}},
    };
    auto p = Prefab::Parse(doc, "Inline.json");
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->Errors().empty()) << p->Errors().front();
    World w;
    SceneObject& o = Instantiate(*p);
    auto* c = o.GetComponent<Course>();
    ASSERT_TRUE(c && c->first);
    EXPECT_FLOAT_EQ(c->first->goodMin, 7.f);
}

TEST_F(RegistryTest, InspectionListsReadsAndWritesFields)
{
    auto& reg = ComponentRegistry::Instance();
    World w;
    Prefab* p = Resources::LoadPrefab("AllFields");
    ASSERT_NE(p, nullptr);
    SceneObject& o = Instantiate(*p);
    auto& a = *o.GetComponent<AllFields>();
    const ComponentType* type = reg.TypeOf(a);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->Name(), "AllFields");

    struct Case
    {
        const char* field;
        FieldKind kind;
        const char* typeName;
        nlohmann::json value;
    };
    const Case cases[] = {
        {"f", FieldKind::Float, "float", 0.25},
        {"lane", FieldKind::Enum, "enum Lane", "Bottom"},
        {"v3", FieldKind::Vector3, "Vector3", {1, 2, 3}},
        {"c3", FieldKind::Color, "Color", {1, 0.5019608, 0, 1}}, // shortest decimal of each float
        {"lanes", FieldKind::List, "list<enum Lane>", {"Top", "Middle"}},
        {"bot", FieldKind::Struct, "BotEntry", {{"pet", "Ostrich"}, {"skill", 3}, {"marker", "Marker"}}},
        {"marker", FieldKind::ObjectRef, "Ref<SceneObject>", "Marker"},
        {"burst", FieldKind::ComponentRef, "Ref<Burst>", "Marker#Burst"},
        {"self", FieldKind::ObjectRef, "Ref<SceneObject>", "."},
        {"curve", FieldKind::Custom, "Curve", "0.500000,1.500000"},
    };
    for (const Case& c : cases) {
        const FieldInfo* f = type->FindField(c.field);
        ASSERT_NE(f, nullptr) << c.field;
        EXPECT_EQ(f->Kind(), c.kind) << c.field;
        EXPECT_EQ(f->TypeName(), c.typeName) << c.field;
        EXPECT_EQ(reg.GetField(a, c.field), c.value) << c.field;
    }
    ASSERT_NE(type->FindField("lane")->Enum(), nullptr);
    EXPECT_EQ(type->FindField("lane")->Enum()->values.size(), 3u);

    std::string error;
    EXPECT_TRUE(reg.SetField(a, "f", 1.5, &error)) << error;
    EXPECT_FLOAT_EQ(a.f, 1.5f);
    EXPECT_TRUE(reg.SetField(a, "lane", "Top", &error)) << error;
    EXPECT_EQ(a.lane, Lane::Top);
    EXPECT_TRUE(reg.SetField(a, "burst", ".", &error)) << error;
    EXPECT_EQ(a.burst.Get(), o.GetComponent<Burst>()) << "a bare path picks the root's Burst";
    EXPECT_FALSE(reg.SetField(a, "f", "fast", &error));
    EXPECT_NE(error.find("expected number"), std::string::npos) << error;
    EXPECT_FLOAT_EQ(a.f, 1.5f) << "a refused value changes nothing";
    EXPECT_FALSE(reg.SetField(a, "nosuch", 1, &error));
    EXPECT_FALSE(reg.SetField(a, "marker", "Nowhere", &error));
    EXPECT_NE(error.find("no object 'Nowhere'"), std::string::npos) << error;

    // A whole component as JSON reads back to the same values.
    const nlohmann::json j = reg.ToJson(a);
    EXPECT_EQ(j["type"], "AllFields");
    World w2;
    const nlohmann::json node = {{"name", "Everything"},
                                 {"components", {j, {{"type", "Burst"}}}},
                                 {"children", {{{"name", "Marker"}, {"components", {{{"type", "Burst"}}}}}}}};
    auto again = Prefab::Parse(node, "Roundtrip.json");
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->Errors().empty()) << again->Errors().front();
    SceneObject& o2 = Instantiate(*again);
    EXPECT_EQ(reg.ToJson(*o2.GetComponent<AllFields>()), j);
}

TEST_F(RegistryTest, ExternalReferencesWriteAsNull)
{
    auto& reg = ComponentRegistry::Instance();
    World w;
    auto& a = w.CreateObject("A");
    auto& b = w.CreateObject("B");
    auto& wall = a.AddComponent<WallObstacle>();
    wall.exploder = &b;
    EXPECT_TRUE(reg.GetField(wall, "exploder").is_null());
    EXPECT_EQ(reg.GetField(wall, "exploder", &b.transform()), ".");
}

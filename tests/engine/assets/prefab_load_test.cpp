#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/assets/instantiate.h"
#include "engine/assets/prefab.h"
#include "test_components.h"

using namespace engine;
using namespace assets_test;

namespace
{
class PrefabLoad : public ::testing::Test
{
protected:
    void SetUp() override { UseFixtureAssets(); }
};

void ExpectVec(const Vector3& a, const Vector3& b, float eps = 1e-4f)
{
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

bool HasError(const Prefab& p, const std::string& part)
{
    for (auto& e : p.Errors())
        if (e.find(part) != std::string::npos) return true;
    return false;
}
} // namespace

TEST_F(PrefabLoad, EveryFieldTypeLoads)
{
    Prefab* p = Resources::LoadPrefab("AllFields");
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->Errors().empty()) << p->Errors().front();
    World w;
    SceneObject& o = Instantiate(*p);
    EXPECT_EQ(o.Name(), "Everything");
    EXPECT_EQ(o.Layer(), 5);
    EXPECT_EQ(o.Tag(), "Probe");
    ExpectVec(o.transform().LocalPosition(), {1, 2, 3});
    ExpectVec(o.transform().Forward(), {1, 0, 0}); // yaw 90 looks along +x
    ExpectVec(o.transform().LocalScale(), {2, 2, 2});

    auto* a = o.GetComponent<AllFields>();
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->b);
    EXPECT_EQ(a->i, -42);
    EXPECT_FLOAT_EQ(a->f, 0.25f);
    EXPECT_DOUBLE_EQ(a->d, 1e-9);
    EXPECT_EQ(a->s, "hello");
    EXPECT_EQ(a->lane, Lane::Bottom);
    EXPECT_EQ(a->laneNum, Lane::Middle);
    EXPECT_EQ(a->v2, Vector2(1, 2));
    EXPECT_EQ(a->v3, Vector3(1, 2, 3));
    EXPECT_EQ(a->v4, Vector4(1, 2, 3, 4));
    EXPECT_NEAR(std::abs(glm::dot(a->q, math::Euler(0, 0, 90))), 1.f, 1e-5f);
    EXPECT_EQ(a->c1, Color(1, 0.5f, 0, 1));
    EXPECT_EQ(a->c2, Color(0, 0, 1, 0.5f));
    EXPECT_NEAR(a->c3.r, 1.f, 1e-6f);
    EXPECT_NEAR(a->c3.g, 128 / 255.f, 1e-6f);
    EXPECT_NEAR(a->c3.b, 0.f, 1e-6f);
    EXPECT_NEAR(a->c3.a, 1.f, 1e-6f);
    EXPECT_NEAR(a->c4.a, 128 / 255.f, 1e-6f);
    EXPECT_EQ(a->ints, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(a->strs, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(a->bools, (std::vector<bool>{true, false, true}));
    ASSERT_EQ(a->points.size(), 2u);
    EXPECT_EQ(a->points[1], Vector3(1, 1, 1));
    EXPECT_EQ(a->lanes, (std::vector<Lane>{Lane::Top, Lane::Middle}));
    EXPECT_EQ(a->small, 200);
    EXPECT_EQ(a->big, 9000000000LL);
    EXPECT_EQ(a->curve.xs, (std::vector<float>{0.5f, 1.5f}));

    SceneObject* marker = &o.transform().Find("Marker")->Object();
    EXPECT_FALSE(marker->ActiveSelf());
    EXPECT_EQ(a->bot.pet, "Ostrich");
    EXPECT_EQ(a->bot.skill, 3);
    EXPECT_EQ(a->bot.marker.Get(), marker);
    ASSERT_EQ(a->bots.size(), 2u);
    EXPECT_EQ(a->bots[0].pet, "Horse");
    EXPECT_EQ(a->bots[0].skill, 0);
    EXPECT_EQ(a->bots[0].marker.Get(), nullptr);
    EXPECT_EQ(a->bots[1].marker.Get(), &o);

    EXPECT_EQ(a->self.Get(), &o);
    EXPECT_EQ(a->marker.Get(), marker);
    EXPECT_EQ(a->burst.Get(), marker->GetComponent<Burst>()) << "a bare path takes the field's component type";
    EXPECT_EQ(a->anyComp.Get(), marker->GetComponent<Burst>());
    EXPECT_FLOAT_EQ(a->burst->power, 3.f);

    auto* ownBurst = o.GetComponent<Burst>();
    ASSERT_NE(ownBurst, nullptr);
    EXPECT_FALSE(ownBurst->Enabled());
    EXPECT_FLOAT_EQ(ownBurst->power, 7.f);
}

TEST_F(PrefabLoad, ErrorsNameFileAndPointerAndTheRestLoads)
{
    LogCapture log;
    Prefab* p = Resources::LoadPrefab("Broken");
    ASSERT_NE(p, nullptr);
    const char* expected[] = {
        "Broken.json: /layer: integer out of range",
        "Broken.json: /colour: unknown key 'colour'",
        "Broken.json: /components/0/goodMin: expected number",
        "Broken.json: /components/0/speed: unknown field 'speed' of WallObstacle",
        "Broken.json: /components/0/exploder: no object 'Nowhere' below 'Pieces'",
        "Broken.json: /components/1/type: unknown component type 'Nope'",
        "Broken.json: /components/2/type: component type 'Obstacle' is abstract",
        "Broken.json: /components/3/v3: expected array of 3 numbers",
        "Broken.json: /components/3/ints/1: expected integer",
        "Broken.json: /components/3/lane: 'Sideways' is not a value of enum Lane",
        "Broken.json: /components/3/c3: expected colour",
        "Broken.json: /components/3/i: expected integer",
        "Broken.json: /components/3/small: integer out of range",
        "Broken.json: /components/3/anyComp: unknown component type 'Nope'",
        "Broken.json: /components/3/self: a reference to an object cannot name a component",
        "Broken.json: /components/4: component without a \"type\"",
        "Broken.json: /children/1/prefab: cannot load prefab 'Missing/Thing'",
        "Broken.json: /children/2: expected object (a node)",
    };
    for (const char* e : expected) {
        EXPECT_TRUE(HasError(*p, e)) << "missing error: " << e;
        EXPECT_TRUE(log.Contains(LogLevel::Error, e)) << "not logged: " << e;
    }
    EXPECT_EQ(p->Errors().size(), std::size(expected));
    EXPECT_TRUE(log.Contains("Missing/Thing[.json]")) << "the missing file is named";

    World w;
    SceneObject& o = Instantiate(*p);
    EXPECT_EQ(o.Layer(), 0);
    ASSERT_EQ(o.transform().ChildCount(), 1u);
    Transform* top = o.transform().Find("Pieces/TopBurst");
    ASSERT_NE(top, nullptr);
    auto* wall = o.GetComponent<WallObstacle>();
    ASSERT_NE(wall, nullptr);
    EXPECT_FLOAT_EQ(wall->goodMin, 0.f);
    EXPECT_FLOAT_EQ(wall->goodMax, 60.f);
    EXPECT_EQ(wall->exploder.Get(), nullptr);
    EXPECT_EQ(wall->burst.Get(), top->Object().GetComponent<Burst>());
    auto* all = o.GetComponent<AllFields>();
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->s, "still here");
    EXPECT_EQ(all->ints, (std::vector<int>{1, 0, 3})) << "a bad element keeps its place with the default";
    EXPECT_EQ(all->v3, Vector3(0, 0, 0));
    EXPECT_EQ(o.Components().size(), 2u) << "unknown and abstract types are left out";
}

TEST_F(PrefabLoad, DamagedAndMissingFilesGiveNullWithTheFileNamed)
{
    LogCapture log;
    EXPECT_EQ(Resources::LoadPrefab("Damaged"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Damaged.json: damaged JSON"));
    EXPECT_EQ(Resources::LoadPrefab("Pets/NoSuchPet"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Pets/NoSuchPet[.json]"));
    const nlohmann::json notANode = 42;
    EXPECT_EQ(Prefab::Parse(notANode, "Inline.json"), nullptr);
    EXPECT_TRUE(log.Contains("Inline.json: expected object (a node)"));
}

TEST_F(PrefabLoad, ParsedOnceAndCached)
{
    Prefab* a = Resources::LoadPrefab("Obstacles/Wall");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(Resources::LoadPrefab("Obstacles/Wall"), a);
    EXPECT_EQ(Resources::LoadPrefab("Obstacles/Wall.json"), a);
    EXPECT_EQ(a->File(), "Obstacles/Wall.json");
}

TEST_F(PrefabLoad, NestedInstancesTakeOverridesAndKeepTheirOwnReferences)
{
    Prefab* p = Resources::LoadPrefab("Nested");
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->Errors().empty()) << p->Errors().front();
    World w;
    SceneObject& course = Instantiate(*p);
    Transform* a = course.transform().Find("WallA");
    Transform* b = course.transform().Find("WallB");
    ASSERT_TRUE(a && b);
    // Overrides of the instance root; the rest comes from the included prefab.
    ExpectVec(a->LocalPosition(), {80, 0, 0});
    ExpectVec(b->LocalPosition(), {160, 0, 6});
    ExpectVec(b->Forward(), {1, 0, 0});
    ExpectVec(b->LocalScale(), {1, 2, 1});
    EXPECT_TRUE(a->Object().ActiveSelf());
    EXPECT_FALSE(b->Object().ActiveSelf());
    EXPECT_EQ(b->Object().Tag(), "Late");
    EXPECT_EQ(a->Object().Layer(), 9);
    ASSERT_EQ(b->ChildCount(), 2u);
    EXPECT_EQ(b->GetChild(1)->Object().Name(), "Extra");
    ASSERT_EQ(b->Object().Components().size(), 2u);
    EXPECT_FLOAT_EQ(b->Object().GetComponents<Burst>().at(0)->power, 11.f);

    // Each included copy points at its own pieces.
    auto* wa = a->Object().GetComponent<WallObstacle>();
    auto* wb = b->Object().GetComponent<WallObstacle>();
    ASSERT_TRUE(wa && wb);
    EXPECT_EQ(wa->exploder.Get(), &a->Find("Pieces/TopBurst")->Object());
    EXPECT_EQ(wb->exploder.Get(), &b->Find("Pieces/TopBurst")->Object());
    EXPECT_EQ(wa->any.Get(), a->Find("Pieces")->Object().GetComponent<Burst>());
    ASSERT_EQ(wb->pieces.size(), 3u);
    EXPECT_EQ(wb->pieces[1].Get(), &b->Find("Pieces/Bottom")->Object());
    EXPECT_EQ(wb->pieces[2].Get(), &b->Object());
    EXPECT_FLOAT_EQ(wb->goodMin, 30.f);

    // The outer file reaches into its instances.
    auto* c = course.GetComponent<Course>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->first.Get(), wa);
    EXPECT_EQ(c->secondBurst.Get(), b->Find("Pieces/Bottom")->Object().GetComponent<Burst>());
    ASSERT_EQ(c->walls.size(), 2u);
    EXPECT_EQ(c->walls[1].Get(), &b->Object());
}

TEST_F(PrefabLoad, APrefabThatIncludesItselfIsReportedAndLoadsTheRest)
{
    LogCapture log;
    Prefab* p = Resources::LoadPrefab("Cycle");
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(log.Contains("Cycle.json: the prefab includes itself"));
    EXPECT_TRUE(HasError(*p, "Cycle.json: /children/0/prefab: cannot load prefab 'Cycle'"));
    World w;
    SceneObject& o = Instantiate(*p);
    ASSERT_EQ(o.transform().ChildCount(), 1u);
    EXPECT_EQ(o.transform().GetChild(0)->Object().Name(), "Kept");
}

TEST_F(PrefabLoad, ReferencePathFaultsAreLoadErrors)
{
    struct Case
    {
        const char* path;
        const char* error;
    };
    const Case cases[] = {
        {"Pieces//TopBurst", "empty name in path 'Pieces//TopBurst'"},
        {"../Other", "'..' is not allowed in path '../Other'"},
        {"Pieces/", "path 'Pieces/' ends with '/'"},
        {"Pieces#", "empty component type after '#' in 'Pieces#'"},
        {"/Elsewhere", "no top-level object 'Elsewhere'"},
        {"Pieces/TopBurst#WallObstacle", "no component WallObstacle on 'TopBurst'"},
    };
    for (const Case& c : cases) {
        const nlohmann::json doc = {
            {"name", "Root"},
            {"components", {{{"type", "WallObstacle"}, {"burst", c.path}}}},
            {"children", {{{"name", "Pieces"}, {"children", {{{"name", "TopBurst"}}}}}}},
        };
        auto p = Prefab::Parse(doc, "Inline.json");
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(p->Errors().size(), 1u) << c.path;
        EXPECT_NE(p->Errors()[0].find(std::string("Inline.json: /components/0/burst: ") + c.error), std::string::npos)
            << p->Errors()[0];
    }
}

TEST_F(PrefabLoad, ACodecThatThrowsIsABadValueAndTheRestLoads)
{
    const nlohmann::json doc = {
        {"name", "Root"},
        {"components", {{{"type", "AllFields"}, {"curve", "1,x"}, {"s", "kept"}}}},
    };
    auto p = Prefab::Parse(doc, "Inline.json");
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->Errors().size(), 1u);
    EXPECT_NE(p->Errors()[0].find("Inline.json: /components/0/curve: bad Curve"), std::string::npos) << p->Errors()[0];
    World w;
    auto* a = Instantiate(*p).GetComponent<AllFields>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->s, "kept");
    EXPECT_TRUE(a->curve.xs.empty());
}

TEST_F(PrefabLoad, NumbersBeyondTheFieldsTypeAreRefusedAndTheDefaultKept)
{
    // JSON holds doubles: 1e39 has no float, 2^63 no int64. Each is a load error at its pointer,
    // not an infinity in a pose or a wrapped integer.
    struct Case
    {
        const char* field;
        const char* value;
        const char* error; ///< empty: the value is taken
    };
    const Case cases[] = {
        {"f", "1e39", "number beyond the range of a float"},
        {"f", "-1e300", "number beyond the range of a float"},
        {"f", "3.4028234e38", ""}, // the largest float, as it is written
        {"v3", "[0, 1e39, 0]", "expected array of 3 numbers"},
        {"q", "[0, 0, -1e39]", "expected array of 3 numbers"},
        {"c1", "[1e39, 0, 0]", "expected colour"},
        {"points", "[[0, 0, 0], [1e39, 0, 0]]", "expected array of 3 numbers"},
        {"big", "9223372036854775808.0", "expected integer"},
        {"big", "1e19", "expected integer"},
        {"big", "9223372036854774784.0", ""}, // the largest double below 2^63
        {"big", "-9223372036854775808.0", ""},
        {"small", "256.0", "expected integer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + ": " + c.value);
        const nlohmann::json doc = nlohmann::json::parse(std::string(R"({"components": [{"type": "AllFields", ")") +
                                                         c.field + "\": " + c.value + "}]}");
        LogCapture log;
        const std::unique_ptr<Prefab> p = Prefab::Parse(doc, "Numbers.json");
        ASSERT_TRUE(p);
        World w;
        auto* all = Instantiate(*p).GetComponent<AllFields>();
        ASSERT_NE(all, nullptr);
        if (*c.error) {
            EXPECT_TRUE(HasError(*p, std::string("Numbers.json: /components/0/") + c.field)) << p->Errors().size();
            EXPECT_TRUE(log.Contains(LogLevel::Error, c.error));
            EXPECT_EQ(all->f, 0.f);
            EXPECT_EQ(all->v3, Vector3(0, 0, 0));
            EXPECT_EQ(all->big, 0);
            EXPECT_EQ(all->small, 0);
            for (const Vector3& v : all->points) EXPECT_TRUE(std::isfinite(v.x)) << "a bad element keeps the default";
        } else {
            EXPECT_TRUE(p->Errors().empty()) << p->Errors().front();
            EXPECT_TRUE(std::isfinite(all->f));
            if (std::string(c.field) == "big") {
                EXPECT_EQ(static_cast<double>(all->big), std::stod(c.value));
            }
        }
    }
}

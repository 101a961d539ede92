#pragma once
// Components, structs and enums the asset tests load from tests/fixtures/assets.
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/component_registry.h"
#include "engine/assets/resources.h"
#include "engine/core/app_paths.h"
#include "engine/core/world.h"

namespace assets_test
{
using namespace engine;

enum class Lane
{
    Top,
    Middle,
    Bottom
};

struct BotEntry
{
    std::string pet;
    int skill = 0;
    Ref<SceneObject> marker;
};

// Read through a custom codec from "a,b,c".
struct Curve
{
    std::vector<float> xs;
};

class Burst : public Component
{
public:
    float power = 1;
};

class Obstacle : public Component
{
public:
    virtual void OnHit() = 0;
    float goodMin = 0;
    float goodMax = 0;
};

class WallObstacle : public Obstacle
{
public:
    void OnHit() override {}
    Ref<SceneObject> exploder;
    Ref<Burst> burst;
    Ref<Component> any;
    std::vector<Ref<SceneObject>> pieces;
};

class Course : public Component
{
public:
    Ref<WallObstacle> first;
    Ref<Burst> secondBurst;
    std::vector<Ref<SceneObject>> walls;
};

class AllFields : public Component
{
public:
    bool b = false;
    int i = 0;
    float f = 0;
    double d = 0;
    std::string s;
    Lane lane = Lane::Top;
    Lane laneNum = Lane::Top;
    Vector2 v2{0, 0};
    Vector3 v3{0, 0, 0};
    Vector4 v4{0, 0, 0, 0};
    Quaternion q{1, 0, 0, 0};
    Color c1, c2, c3, c4;
    std::vector<int> ints;
    std::vector<std::string> strs;
    std::vector<bool> bools;
    std::vector<Vector3> points;
    std::vector<Lane> lanes;
    uint8_t small = 0;
    int64_t big = 0;
    BotEntry bot;
    std::vector<BotEntry> bots;
    Curve curve;
    Ref<SceneObject> self;
    Ref<SceneObject> marker;
    Ref<Burst> burst;
    Ref<Component> anyComp;
};

// Notes in Awake what the copy looked like when it woke.
class AwakeProbe : public Component
{
public:
    Ref<SceneObject> target;
    Ref<Burst> burst;
    bool sawTarget = false;
    float sawPower = -1;
    int awakeCalls = 0;
    void Awake() override
    {
        ++awakeCalls;
        sawTarget = target.Alive();
        sawPower = burst ? burst->power : -1;
    }
};

class NotRegistered : public Component
{
public:
    int x = 0;
};

inline void RegisterTestComponents()
{
    auto& reg = ComponentRegistry::Instance();
    reg.RegisterEnum<Lane>("Lane", {{"Top", Lane::Top}, {"Middle", Lane::Middle}, {"Bottom", Lane::Bottom}});
    reg.RegisterStruct<BotEntry>("BotEntry")
        .Field("pet", &BotEntry::pet)
        .Field("skill", &BotEntry::skill)
        .Field("marker", &BotEntry::marker);
    reg.RegisterCodec<Curve>("Curve", {[](const nlohmann::json& j, Curve& c, std::string& error) {
                                           if (!j.is_string()) {
                                               error = "expected \"x,y,...\"";
                                               return false;
                                           }
                                           std::stringstream ss(j.get<std::string>());
                                           for (std::string part; std::getline(ss, part, ',');)
                                               c.xs.push_back(std::stof(part));
                                           return true;
                                       },
                                       [](const Curve& c) {
                                           std::string s;
                                           for (float x : c.xs) s += (s.empty() ? "" : ",") + std::to_string(x);
                                           return nlohmann::json(s);
                                       }});
    reg.Register<Burst>("Burst").Field("power", &Burst::power);
    reg.Register<Obstacle>("Obstacle").Field("goodMin", &Obstacle::goodMin).Field("goodMax", &Obstacle::goodMax);
    reg.Register<WallObstacle>("WallObstacle")
        .Base<Obstacle>()
        .Field("exploder", &WallObstacle::exploder)
        .Field("burst", &WallObstacle::burst)
        .Field("any", &WallObstacle::any)
        .Field("pieces", &WallObstacle::pieces);
    reg.Register<Course>("Course")
        .Field("first", &Course::first)
        .Field("secondBurst", &Course::secondBurst)
        .Field("walls", &Course::walls);
    reg.Register<AllFields>("AllFields")
        .Field("b", &AllFields::b)
        .Field("i", &AllFields::i)
        .Field("f", &AllFields::f)
        .Field("d", &AllFields::d)
        .Field("s", &AllFields::s)
        .Field("lane", &AllFields::lane)
        .Field("laneNum", &AllFields::laneNum)
        .Field("v2", &AllFields::v2)
        .Field("v3", &AllFields::v3)
        .Field("v4", &AllFields::v4)
        .Field("q", &AllFields::q)
        .Field("c1", &AllFields::c1)
        .Field("c2", &AllFields::c2)
        .Field("c3", &AllFields::c3)
        .Field("c4", &AllFields::c4)
        .Field("ints", &AllFields::ints)
        .Field("strs", &AllFields::strs)
        .Field("bools", &AllFields::bools)
        .Field("points", &AllFields::points)
        .Field("lanes", &AllFields::lanes)
        .Field("small", &AllFields::small)
        .Field("big", &AllFields::big)
        .Field("bot", &AllFields::bot)
        .Field("bots", &AllFields::bots)
        .Field("curve", &AllFields::curve)
        .Field("self", &AllFields::self)
        .Field("marker", &AllFields::marker)
        .Field("burst", &AllFields::burst)
        .Field("anyComp", &AllFields::anyComp);
    reg.Register<AwakeProbe>("AwakeProbe").Field("target", &AwakeProbe::target).Field("burst", &AwakeProbe::burst);
}

/// Points the content folder at the fixtures and starts from an empty cache.
inline void UseFixtureAssets()
{
    RegisterTestComponents();
    AppPaths::SetAssetsRoot(LR_TEST_FIXTURES "/assets");
    Resources::ClearCache();
}
} // namespace assets_test

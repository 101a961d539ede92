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
        .LR_FIELD(BotEntry, pet)
        .LR_FIELD(BotEntry, skill)
        .LR_FIELD(BotEntry, marker);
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
    reg.Register<Burst>("Burst").LR_FIELD(Burst, power);
    reg.Register<Obstacle>("Obstacle").LR_FIELD(Obstacle, goodMin).LR_FIELD(Obstacle, goodMax);
    reg.Register<WallObstacle>("WallObstacle")
        .Base<Obstacle>()
        .LR_FIELD(WallObstacle, exploder)
        .LR_FIELD(WallObstacle, burst)
        .LR_FIELD(WallObstacle, any)
        .LR_FIELD(WallObstacle, pieces);
    reg.Register<Course>("Course").LR_FIELD(Course, first).LR_FIELD(Course, secondBurst).LR_FIELD(Course, walls);
    reg.Register<AllFields>("AllFields")
        .LR_FIELD(AllFields, b)
        .LR_FIELD(AllFields, i)
        .LR_FIELD(AllFields, f)
        .LR_FIELD(AllFields, d)
        .LR_FIELD(AllFields, s)
        .LR_FIELD(AllFields, lane)
        .LR_FIELD(AllFields, laneNum)
        .LR_FIELD(AllFields, v2)
        .LR_FIELD(AllFields, v3)
        .LR_FIELD(AllFields, v4)
        .LR_FIELD(AllFields, q)
        .LR_FIELD(AllFields, c1)
        .LR_FIELD(AllFields, c2)
        .LR_FIELD(AllFields, c3)
        .LR_FIELD(AllFields, c4)
        .LR_FIELD(AllFields, ints)
        .LR_FIELD(AllFields, strs)
        .LR_FIELD(AllFields, bools)
        .LR_FIELD(AllFields, points)
        .LR_FIELD(AllFields, lanes)
        .LR_FIELD(AllFields, small)
        .LR_FIELD(AllFields, big)
        .LR_FIELD(AllFields, bot)
        .LR_FIELD(AllFields, bots)
        .LR_FIELD(AllFields, curve)
        .LR_FIELD(AllFields, self)
        .LR_FIELD(AllFields, marker)
        .LR_FIELD(AllFields, burst)
        .LR_FIELD(AllFields, anyComp);
    reg.Register<AwakeProbe>("AwakeProbe").LR_FIELD(AwakeProbe, target).LR_FIELD(AwakeProbe, burst);
}

/// Points the content folder at the fixtures and starts from an empty cache.
inline void UseFixtureAssets()
{
    RegisterTestComponents();
    AppPaths::SetAssetsRoot(LR_TEST_FIXTURES "/assets");
    Resources::ClearCache();
}
} // namespace assets_test

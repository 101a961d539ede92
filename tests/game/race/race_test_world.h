#pragma once
// The smallest race a test needs, built in code: a race controller, a bare track, a ground,
// runners with a body, a collider and a preview line, and a per-frame loop that runs the race
// controller's own per-runner step for each of them, with the camera rig following the player.
// Frames are 1/60 s.
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/anim_registration.h"
#include "engine/assets/component_registry.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/resources.h"
#include "engine/core/app_paths.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/input/scripted_input.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_registration.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/render_registration.h"
#include "engine/tween/tweens.h"
#include "game/presentation/presentation_audio_components.h"
#include "game/presentation/presentation_render_components.h"
#include "game/race/character.h"
#include "game/race/game_const.h"
#include "game/race/gameplay.h"
#include "game/race/group_obstacle.h"
#include "game/race/obstacle.h"
#include "game/race/platform.h"
#include "game/race/race_registration.h"
#include "game/race/rider.h"
#include "game/util/ravo_utils.h"
#include "game/util/singleton.h"

namespace racetest
{
constexpr float kFrame = 1.f / 60.f;

/// Every component type race content uses, in the order the game registers them.
inline void RegisterRaceContentTypes()
{
    auto& reg = engine::ComponentRegistry::Instance();
    engine::RegisterPhysicsComponents(reg);
    engine::RegisterRenderComponents(reg);
    engine::RegisterAnimComponents(reg);
    RegisterPresentationRenderComponents(reg); // a box bobs and spins
    RegisterPresentationAudioComponents(reg);
    RegisterRaceComponents(reg);
}

/// Drives the test's runners through the race controller's own per-runner step, in the order
/// they were made, after the track's recycling; then the camera rig follows the player.
class TestRaceLoop : public engine::Component
{
public:
    std::vector<engine::Ref<Character>> runners;
    bool running = true;

    void Update() override
    {
        if (!running) return;
        Gameplay* gp = Gameplay::Instance();
        if (!gp) return;
        if (::Platform* p = gp->Platform()) p->DoFrame();
        for (std::size_t i = 0; i < runners.size(); ++i)
            if (Character* c = runners[i].Get()) gp->RunnerFrame(i, *c);
        // The camera follows the player (or, in a field of bots, the first runner).
        const Character* followed = gp->Player();
        if (!followed && !runners.empty()) followed = runners.front().Get();
        if (engine::SceneObject* rig = cameraRig.Get(); rig && followed) {
            engine::Vector3 p = rig->transform().Position();
            p.x = followed->transform().Position().x;
            rig->transform().SetPosition(p);
        }
    }

    engine::Ref<engine::SceneObject> cameraRig;
};

class RaceWorld
{
public:
    engine::World w;
    Gameplay* gp = nullptr;
    TestRaceLoop* loop = nullptr;
    ::Platform* track = nullptr; ///< bare until BuildField lays a level on it
    engine::SceneObject* rig = nullptr;
    engine::Camera* camera = nullptr;

    explicit RaceWorld(uint64_t seed = 1)
    {
        ResetAllSingletonsForTests();
        engine::AppPaths::SetAssetsRoot(LR_SOURCE_ASSETS);
        engine::Random::Seed(seed);
        Gameplay::SetJumpTutorial(false);
        ::Platform::SetCustomThemeId(-1);
        Character::SetCurrentHole(nullptr);
        auto& loopObj = w.CreateObject("RaceLoop");
        loop = &loopObj.AddComponent<TestRaceLoop>();
        auto& gpObj = w.CreateObject("Gameplay");
        gp = &gpObj.AddComponent<Gameplay>();
        // Only the race-wide face is used here: the controller's own frame (states, set-up)
        // stays off, and TestRaceLoop plays its per-runner part.
        gp->SetEnabled(false);
        rig = &w.CreateObject("CameraRig");
        auto& camObj = w.CreateObject("SubCamera", &rig->transform());
        camera = &camObj.AddComponent<engine::Camera>();
        camera->fieldOfView = 80;
        gp->subCamera = camera;
        gp->cameraController = &camObj.AddComponent<engine::Component>();
        loop->cameraRig = rig;
        auto& finish = w.CreateObject("FinishLine");
        finish.transform().SetPosition({1000, 0, 0});
        gp->finishLine = &finish;
        track = &w.CreateObject("Track").AddComponent<::Platform>();
        gp->platform = track;
        w.System<engine::PhysicsSystem>();
    }

    /// Puts an obstacle built by the test on the track, where the runners' step finds it ahead.
    void Lay(Obstacle& o) { track->AddObstacle(o); }

    engine::ScriptedInput& Input() { return engine::InputSystem::Of(w).Scripted(); }

    /// A road from x0 to x1, top at y 0, 20 wide and 16 deep (so a gap in it is a pit).
    engine::SceneObject& Ground(float x0, float x1, const char* name = "Ground")
    {
        auto& g = w.CreateObject(name);
        g.transform().SetPosition({(x0 + x1) / 2, -8, 0});
        g.AddComponent<engine::BoxCollider>().SetSize({x1 - x0, 16, 20});
        return g;
    }

    /// A runner standing on the road at (x, groundY, z).
    Character& Runner(bool enemy, float x, float z = 0, const char* name = nullptr)
    {
        auto& obj = w.CreateObject(name ? name : (enemy ? "Bot" : "Player"));
        obj.SetLayer(enemy ? GameConst::EnemyLayer : GameConst::PlayerLayer);
        obj.transform().SetPosition({x, Character::groundY, z});
        auto& body = obj.AddComponent<engine::Rigidbody>();
        body.SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
        auto& box = obj.AddComponent<engine::BoxCollider>();
        box.SetCenter({0, -0.6f, 0});
        box.SetSize({4, 3.6f, 2});
        box.SetFriction(0);
        auto& model = w.CreateObject("Model", &obj.transform());
        auto& mount = w.CreateObject("RiderMount", &model.transform());
        auto& lineObj = w.CreateObject("Line", &obj.transform());
        auto& line = lineObj.AddComponent<engine::LineRenderer>();
        lineObj.SetActive(false);
        auto& c = obj.AddComponent<Character>();
        c.enemy = enemy;
        c.rb = &body;
        c.lineRenderer = &line;
        c.model = &model;
        c.riderTransform = &mount;
        if (enemy) c.SetBotInfo(GameConst::BotInfoList[0]);
        loop->runners.emplace_back(&c);
        if (!enemy) gp->SetPlayer(&c);
        return c;
    }

    void Step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i) w.Step(kFrame);
    }
    /// Steps until pred holds or the frame budget runs out; returns whether it held.
    bool StepUntil(const std::function<bool()>& pred, int maxFrames = 600)
    {
        for (int i = 0; i < maxFrames; ++i) {
            if (pred()) return true;
            w.Step(kFrame);
        }
        return pred();
    }
};

/// A race on the shipped content: the track builder on a level, the player's ostrich and bots
/// on the other pets, all racing.
struct Field
{
    ::Platform* platform = nullptr;
    Character* player = nullptr;
    std::vector<Character*> runners;
};

inline Field BuildField(RaceWorld& rw, const LevelData& level, int bots)
{
    RegisterRaceContentTypes();
    Field f;
    f.platform = rw.track;
    f.platform->obstaclePool = &rw.w.CreateObject("ObstaclePool");
    f.platform->invisibleFloor = "Environments/InvisibleFloor";
    rw.gp->SetLevelData(level);
    f.platform->Init();

    auto spawn = [&](const std::string& pet, const std::string& rider, engine::Vector3 at, bool enemy) -> Character* {
        const engine::Prefab* p = engine::Resources::LoadPrefab("Pets/" + pet);
        if (!p) return nullptr;
        engine::SceneObject& obj = engine::Instantiate(*p, at, engine::Quaternion(1, 0, 0, 0));
        Character* c = obj.GetComponent<Character>();
        c->SetEnemy(enemy);
        if (!enemy) Ravo::RavoUtils::SetLayerRecursively(obj, GameConst::PlayerLayer);
        c->Init(engine::Resources::LoadPrefab("Rider/" + rider));
        rw.loop->runners.emplace_back(c);
        f.runners.push_back(c);
        return c;
    };
    for (int i = 0; i < bots && i + 1 < static_cast<int>(GameConst::petNameList.size()); ++i) {
        const float x = 5 + 12.f * static_cast<float>((i % 4) - 2);
        const float z = (i % 2 == 0 ? 1.f : -1.f) * GameConst::LandWidth;
        Character* b = spawn(GameConst::petNameList[static_cast<std::size_t>(i + 1)],
                             GameConst::riderNameList[static_cast<std::size_t>(1 + i % 9)], {x, 2.5f, z}, true);
        if (!b) continue;
        b->SetBotInfo(GameConst::BotInfoList[static_cast<std::size_t>(i % 5)]);
        if (b->Rider()) b->Rider()->ChangeSkinColor(GameConst::BotSkinColor(i));
    }
    f.player = spawn(GameConst::PlayerPetName, "Cowboy", {0, 2.5f, 0}, false);
    rw.gp->SetPlayer(f.player);
    return f;
}

inline void StartRace(const Field& f)
{
    for (Character* c : f.runners) c->StartRacing();
}

/// Plays the player's runner through the real pointer: presses so that the sweep reaches the
/// middle of the good range of the obstacle ahead just as the runner reaches its take-off x,
/// and releases there.
class AutoAim
{
public:
    AutoAim(RaceWorld& rw, Character& player, ::Platform& platform) : rw_(rw), player_(player), platform_(platform) {}

    /// Call once before each frame.
    void BeforeFrame()
    {
        const float x = player_.transform().Position().x;
        if (pressed_) {
            if (player_.Angle() >= target_ || player_.GetState() != Character::State::Running) {
                rw_.Input().Release();
                pressed_ = false;
            }
            return;
        }
        if (player_.GetState() != Character::State::Running || player_.IsNitroBoost()) return;
        Obstacle* o = platform_.GetAheadObstacle(x);
        if (auto* g = dynamic_cast<GroupObstacle*>(o)) o = g->Member(player_.lane);
        if (!o || o->InstanceId() == lastObstacle_) return;
        const bool high = Gameplay::Instance() && Gameplay::Instance()->PowerUps() == Gameplay::PowerUpsType::HighJump;
        target_ = high ? 45.f : (o->MinAngle() + o->MaxAngle()) / 2;
        const float sweep = (target_ - (high ? 30.f : GameConst::MinAngle)) / GameConst::LineSpeed;
        if (x >= o->StartX() - player_.Speed() * sweep - 0.5f) {
            rw_.Input().Press({200, 300});
            pressed_ = true;
            lastObstacle_ = o->InstanceId();
        }
    }

private:
    RaceWorld& rw_;
    Character& player_;
    ::Platform& platform_;
    bool pressed_ = false;
    float target_ = 45;
    int64_t lastObstacle_ = 0;
};

/// A long level with every obstacle kind, and boxes now and then.
inline LevelData MixedLevel(const std::string& theme, int count)
{
    static const char* kinds[] = {"WallMedium", "Crates", "Gates",      "WallHeight",
                                  "Hole",       "Roller", "HollowTree", "Spinner"};
    LevelData level;
    level.environmentName = theme;
    level.obstacleList.clear();
    for (int i = 0; i < count; ++i) level.obstacleList.push_back(kinds[i % 8]);
    for (int i = 2; i < count; i += 5) level.powerList.push_back(i);
    return level;
}
} // namespace racetest

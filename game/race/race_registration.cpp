#include "game/race/race_registration.h"

#include "engine/anim/animator.h"
#include "engine/assets/component_registry.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/ui/button.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/text.h"
#include "game/race/camera_controller.h"
#include "game/race/character.h"
#include "game/race/environment_data.h"
#include "game/race/exploder.h"
#include "game/race/floor.h"
#include "game/race/gameplay.h"
#include "game/race/group_obstacle.h"
#include "game/race/hole.h"
#include "game/race/hollow_tree_obstacle.h"
#include "game/race/moving_obstacle.h"
#include "game/race/platform.h"
#include "game/race/power_ups_item.h"
#include "game/race/rider.h"
#include "game/race/roller_obstacle.h"
#include "game/race/spinning_obstacle.h"
#include "game/race/static_obstacle.h"
#include "game/race/top_bar.h"
#include "game/race/wall_obstacle.h"

// Engine types the race's fields use (materials, colliders, renderers) must be registered first.
void RegisterRaceComponents(engine::ComponentRegistry& reg)
{
    using PT = Gameplay::PowerUpsType;
    reg.RegisterEnum<PT>("PowerUpsType", {{"None", PT::None},
                                          {"NitroBoost", PT::NitroBoost},
                                          {"Freeze", PT::Freeze},
                                          {"HighJump", PT::HighJump},
                                          {"Boulder", PT::Boulder}});

    reg.Register<TopBar>("TopBar").LR_FIELD(TopBar, bar).LR_FIELD(TopBar, dot).LR_FIELD(TopBar, fill);
    reg.Register<CameraController>("CameraController")
        .LR_FIELD(CameraController, heightDamping)
        .LR_FIELD(CameraController, height);

    reg.Register<Gameplay>("Gameplay")
        .LR_FIELD(Gameplay, cameraController)
        .LR_FIELD(Gameplay, subCamera)
        .LR_FIELD(Gameplay, platform)
        .LR_FIELD(Gameplay, finishLine)
        .LR_FIELD(Gameplay, player)
        .LR_FIELD(Gameplay, windFx)
        .LR_FIELD(Gameplay, powerUpsMessageList)
        .LR_FIELD(Gameplay, powerUpsAnimation)
        .LR_FIELD(Gameplay, petPlayerName)
        .LR_FIELD(Gameplay, riderPlayerName)
        .LR_FIELD(Gameplay, minJetpackAngle)
        .LR_FIELD(Gameplay, maxJetpackAngle)
        .LR_FIELD(Gameplay, lowJumpFactor)
        .LR_FIELD(Gameplay, midJumpFactor)
        .LR_FIELD(Gameplay, highJumpFactor)
        .LR_FIELD(Gameplay, levelText)
        .LR_FIELD(Gameplay, topBar)
        .LR_FIELD(Gameplay, winFx)
        .LR_FIELD(Gameplay, winFxNow)
        .LR_FIELD(Gameplay, positionText)
        .LR_FIELD(Gameplay, finishPositions)
        .LR_FIELD(Gameplay, characterPrefabs)
        .LR_FIELD(Gameplay, playerPetDropdown)
        .LR_FIELD(Gameplay, themeDropdown)
        .LR_FIELD(Gameplay, randomBotButton)
        .LR_FIELD(Gameplay, holdGuide)
        .LR_FIELD(Gameplay, releaseGuide)
        .LR_FIELD(Gameplay, collectBoxText);

    reg.Register<Character>("Character")
        .LR_FIELD(Character, enemy)
        .LR_FIELD(Character, rb)
        .LR_FIELD(Character, lineRenderer)
        .LR_FIELD(Character, animator)
        .LR_FIELD(Character, model)
        .LR_FIELD(Character, riderTransform)
        .LR_FIELD(Character, powerUpsFxList)
        .LR_FIELD(Character, speed)
        .LR_FIELD(Character, baseSpeed)
        .LR_FIELD(Character, sleepTimeInLoop)
        .LR_FIELD(Character, powerUpsTime);

    reg.Register<Rider>("Rider").LR_FIELD(Rider, meshRenderer).LR_FIELD(Rider, texture).LR_FIELD(Rider, hatTransform);

    reg.Register<Obstacle>("Obstacle")
        .LR_FIELD(Obstacle, minAngle)
        .LR_FIELD(Obstacle, maxAngle)
        .LR_FIELD(Obstacle, offset)
        .LR_FIELD(Obstacle, instruction)
        .LR_FIELD(Obstacle, powerUps);
    reg.Register<StaticObstacle>("StaticObstacle")
        .Base<Obstacle>()
        .LR_FIELD(StaticObstacle, exploderTop)
        .LR_FIELD(StaticObstacle, exploderMid)
        .LR_FIELD(StaticObstacle, exploderBot);
    reg.Register<WallObstacle>("WallObstacle").Base<Obstacle>().LR_FIELD(WallObstacle, exploder);
    reg.Register<MovingObstacle>("MovingObstacle")
        .Base<Obstacle>()
        .LR_FIELD(MovingObstacle, boxCollider)
        .LR_FIELD(MovingObstacle, rb)
        .LR_FIELD(MovingObstacle, startPosition)
        .LR_FIELD(MovingObstacle, endPosition);
    reg.Register<SpinningObstacle>("SpinningObstacle")
        .Base<Obstacle>()
        .LR_FIELD(SpinningObstacle, collider)
        .LR_FIELD(SpinningObstacle, rb);
    reg.Register<RollerObstacle>("RollerObstacle").Base<Obstacle>().LR_FIELD(RollerObstacle, rb);
    reg.Register<HollowTreeObstacle>("HollowTreeObstacle").Base<Obstacle>();
    reg.Register<GroupObstacle>("GroupObstacle").Base<Obstacle>().LR_FIELD(GroupObstacle, obstacles);
    reg.Register<Hole>("Hole").Base<Obstacle>();

    reg.Register<PowerUpsItem>("PowerUpsItem")
        .LR_FIELD(PowerUpsItem, power)
        .LR_FIELD(PowerUpsItem, nitroLook)
        .LR_FIELD(PowerUpsItem, highJumpLook);
    reg.Register<Exploder>("Exploder").LR_FIELD(Exploder, collider).LR_FIELD(Exploder, force).LR_FIELD(Exploder, noise);

    reg.Register<Floor>("Floor").LR_FIELD(Floor, length).LR_FIELD(Floor, leftRoad).LR_FIELD(Floor, rightRoad);
    reg.Register<Platform>("Platform")
        .LR_FIELD(Platform, respawnRange)
        .LR_FIELD(Platform, obstaclePool)
        .LR_FIELD(Platform, invisibleFloor)
        .LR_FIELD(Platform, startObstacleAmount)
        .LR_FIELD(Platform, startFloorAmount);
    reg.Register<EnvironmentData>("EnvironmentData")
        .LR_FIELD(EnvironmentData, floors)
        .LR_FIELD(EnvironmentData, obstacles)
        .LR_FIELD(EnvironmentData, skybox)
        .LR_FIELD(EnvironmentData, fogColor);
}

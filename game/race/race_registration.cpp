#include "game/race/race_registration.h"

#include "engine/anim/animator.h"
#include "engine/assets/component_registry.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/line_renderer.h"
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

    reg.Register<TopBar>("TopBar").Field("bar", &TopBar::bar).Field("dot", &TopBar::dot).Field("fill", &TopBar::fill);
    reg.Register<CameraController>("CameraController")
        .Field("heightDamping", &CameraController::heightDamping)
        .Field("height", &CameraController::height);

    reg.Register<Gameplay>("Gameplay")
        .Field("cameraController", &Gameplay::cameraController)
        .Field("subCamera", &Gameplay::subCamera)
        .Field("platform", &Gameplay::platform)
        .Field("finishLine", &Gameplay::finishLine)
        .Field("player", &Gameplay::player)
        .Field("windFx", &Gameplay::windFx)
        .Field("powerUpsMessageList", &Gameplay::powerUpsMessageList)
        .Field("powerUpsAnimation", &Gameplay::powerUpsAnimation)
        .Field("petPlayerName", &Gameplay::petPlayerName)
        .Field("riderPlayerName", &Gameplay::riderPlayerName)
        .Field("minJetpackAngle", &Gameplay::minJetpackAngle)
        .Field("maxJetpackAngle", &Gameplay::maxJetpackAngle)
        .Field("lowJumpFactor", &Gameplay::lowJumpFactor)
        .Field("midJumpFactor", &Gameplay::midJumpFactor)
        .Field("highJumpFactor", &Gameplay::highJumpFactor)
        .Field("levelText", &Gameplay::levelText)
        .Field("topBar", &Gameplay::topBar)
        .Field("winFx", &Gameplay::winFx)
        .Field("winFxNow", &Gameplay::winFxNow)
        .Field("positionText", &Gameplay::positionText)
        .Field("finishPositions", &Gameplay::finishPositions)
        .Field("characterPrefabs", &Gameplay::characterPrefabs)
        .Field("playerPetDropdown", &Gameplay::playerPetDropdown)
        .Field("themeDropdown", &Gameplay::themeDropdown)
        .Field("randomBotButton", &Gameplay::randomBotButton)
        .Field("holdGuide", &Gameplay::holdGuide)
        .Field("releaseGuide", &Gameplay::releaseGuide)
        .Field("collectBoxText", &Gameplay::collectBoxText);

    reg.Register<Character>("Character")
        .Field("enemy", &Character::enemy)
        .Field("rb", &Character::rb)
        .Field("lineRenderer", &Character::lineRenderer)
        .Field("animator", &Character::animator)
        .Field("model", &Character::model)
        .Field("riderTransform", &Character::riderTransform)
        .Field("powerUpsFxList", &Character::powerUpsFxList)
        .Field("speed", &Character::speed)
        .Field("baseSpeed", &Character::baseSpeed)
        .Field("sleepTimeInLoop", &Character::sleepTimeInLoop)
        .Field("powerUpsTime", &Character::powerUpsTime);

    reg.Register<Rider>("Rider")
        .Field("meshRenderer", &Rider::meshRenderer)
        .Field("texture", &Rider::texture)
        .Field("hatTransform", &Rider::hatTransform);

    reg.Register<Obstacle>("Obstacle")
        .Field("minAngle", &Obstacle::minAngle)
        .Field("maxAngle", &Obstacle::maxAngle)
        .Field("offset", &Obstacle::offset)
        .Field("instruction", &Obstacle::instruction)
        .Field("powerUps", &Obstacle::powerUps);
    reg.Register<StaticObstacle>("StaticObstacle")
        .Base<Obstacle>()
        .Field("exploderTop", &StaticObstacle::exploderTop)
        .Field("exploderMid", &StaticObstacle::exploderMid)
        .Field("exploderBot", &StaticObstacle::exploderBot);
    reg.Register<WallObstacle>("WallObstacle").Base<Obstacle>().Field("exploder", &WallObstacle::exploder);
    reg.Register<MovingObstacle>("MovingObstacle")
        .Base<Obstacle>()
        .Field("boxCollider", &MovingObstacle::boxCollider)
        .Field("rb", &MovingObstacle::rb)
        .Field("startPosition", &MovingObstacle::startPosition)
        .Field("endPosition", &MovingObstacle::endPosition);
    reg.Register<SpinningObstacle>("SpinningObstacle")
        .Base<Obstacle>()
        .Field("collider", &SpinningObstacle::collider)
        .Field("rb", &SpinningObstacle::rb);
    reg.Register<RollerObstacle>("RollerObstacle").Base<Obstacle>().Field("rb", &RollerObstacle::rb);
    reg.Register<HollowTreeObstacle>("HollowTreeObstacle").Base<Obstacle>();
    reg.Register<GroupObstacle>("GroupObstacle").Base<Obstacle>().Field("obstacles", &GroupObstacle::obstacles);
    reg.Register<Hole>("Hole").Base<Obstacle>();

    reg.Register<PowerUpsItem>("PowerUpsItem").Field("power", &PowerUpsItem::power);
    reg.Register<Exploder>("Exploder")
        .Field("collider", &Exploder::collider)
        .Field("force", &Exploder::force)
        .Field("noise", &Exploder::noise);

    reg.Register<Floor>("Floor")
        .Field("length", &Floor::length)
        .Field("leftRoad", &Floor::leftRoad)
        .Field("rightRoad", &Floor::rightRoad);
    reg.Register<Platform>("Platform")
        .Field("respawnRange", &Platform::respawnRange)
        .Field("obstaclePool", &Platform::obstaclePool)
        .Field("invisibleFloor", &Platform::invisibleFloor)
        .Field("startObstacleAmount", &Platform::startObstacleAmount)
        .Field("startFloorAmount", &Platform::startFloorAmount);
    reg.Register<EnvironmentData>("EnvironmentData")
        .Field("floors", &EnvironmentData::floors)
        .Field("obstacles", &EnvironmentData::obstacles)
        .Field("skybox", &EnvironmentData::skybox)
        .Field("fogColor", &EnvironmentData::fogColor);
}

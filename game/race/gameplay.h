#pragma once
// The race controller of one race scene, reached through Gameplay::Instance(). This file
// holds its race-wide face: set-up values, the power-up in force, the tutorial flag, the
// fail list, the accessors of scene positions, the camera zoom and wind effects, and the
// power-up grants that boxes call. The frame loop and race set-up build on it.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "game/race/jump_model.h"
#include "game/race/level_data.h"

namespace engine
{
class Camera;
class ParticleSystem;
class Animator;
} // namespace engine
class Character;
class Platform;

class Gameplay : public engine::Component
{
public:
    enum class PowerUpsType
    {
        None = 0,
        NitroBoost = 1,
        Freeze = 2,
        HighJump = 3,
        Boulder = 4
    };

    Gameplay();
    ~Gameplay() override;
    const char* TypeName() const override { return "Gameplay"; }

    /// The controller of the loaded race scene, or null between scenes.
    static Gameplay* Instance();
    /// The jump tutorial is pending or running; outlives race scenes.
    static bool JumpTutorial() { return jumpTutorial_; }
    static void SetJumpTutorial(bool on) { jumpTutorial_ = on; }

    PowerUpsType PowerUps() const { return powerUps_; }
    void SetPowerUps(PowerUpsType p) { powerUps_ = p; }
    /// Index of each obstacle the player failed at, in order.
    std::vector<int>& FailList() { return failList_; }
    const std::vector<int>& FailList() const { return failList_; }
    void SetFailList(std::vector<int> list) { failList_ = std::move(list); }
    ::Platform* Platform() const;
    Character* Player() const;
    void SetPlayer(Character* c);
    /// World x of the follow camera's object (0 without one).
    float CameraX() const;
    /// World x of the finish line (0 without one).
    float FinishX() const;
    int PlayerPosition() const { return playerPosition_; }
    void SetPlayerPosition(int p) { playerPosition_ = p; }
    /// Real seconds since start-up when the race started.
    float StartRaceTime() const { return startRaceTime_; }
    void SetStartRaceTime(float t) { startRaceTime_ = t; }
    /// The level being raced; null before set-up.
    const ::LevelData* LevelData() const { return levelData_ ? &*levelData_ : nullptr; }
    void SetLevelData(const ::LevelData& d) { levelData_ = d; }
    float MinJetpackAngle() const { return minJetpackAngle; }
    float MaxJetpackAngle() const { return maxJetpackAngle; }
    JumpFactors JumpDurationFactors() const { return {lowJumpFactor, midJumpFactor, highJumpFactor}; }

    /// Field of view of the sub camera to 80 over 0.5 s (after a high jump).
    void ZoomIn();
    /// Field of view of the sub camera to 95 over 0.5 s (a high jump takes off).
    void ZoomOut();
    /// Wind streaks at rate particles per second (0 stops them).
    void SetWind(int rate);

    // Power-up grants, called by the boxes the player's runner takes.
    void NitroBoost();
    void Freeze();
    void HighJump();
    void Boulder();
    /// Shows exactly the message of this power-up and plays "PowerAnimation".
    void PowerUpsMessage(PowerUpsType powerUps);

    void Awake() override;
    void OnDestroy() override;

    // Scene references.
    engine::Ref<engine::Component> cameraController; ///< the follow camera rig; its x is CameraX
    engine::Ref<engine::Camera> subCamera;           ///< the camera whose field of view zooms
    engine::Ref<::Platform> platform;
    engine::Ref<engine::SceneObject> finishLine;
    engine::Ref<Character> player;
    engine::Ref<engine::ParticleSystem> windFx;
    std::vector<engine::Ref<engine::SceneObject>> powerUpsMessageList; ///< one per PowerUpsType value
    engine::Ref<engine::Animator> powerUpsAnimation;                   ///< plays "PowerAnimation"

    // Set-up values.
    std::string petPlayerName = "Ostrich";
    std::string riderPlayerName = "Cowboy";
    float minJetpackAngle = 30; ///< degrees, low end of the sweep under the high jump
    float maxJetpackAngle = 60; ///< degrees, high end
    float lowJumpFactor = 1.3f;
    float midJumpFactor = 0.9f;
    float highJumpFactor = 0.7f;

private:
    void TweenFieldOfView(float degrees, float seconds);

    static inline bool jumpTutorial_ = true;
    static inline engine::Ref<Gameplay> instance_;

    PowerUpsType powerUps_ = PowerUpsType::None;
    std::vector<int> failList_;
    int playerPosition_ = 0;
    float startRaceTime_ = 0;
    std::optional<::LevelData> levelData_;
};

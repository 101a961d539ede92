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
#include "engine/routine/routine.h"
#include "engine/ui/rect.h"
#include "game/race/game_const.h"
#include "game/race/game_states.h"
#include "game/race/jump_model.h"
#include "game/race/level_data.h"

namespace engine
{
class Camera;
class ParticleSystem;
class Animator;
class Text;
class Dropdown;
class Button;
class Prefab;
} // namespace engine
class Character;
class Platform;
class Obstacle;
class TopBar;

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
    /// Whether x lies past the finish line (never without one).
    bool PastFinish(float x) const;
    /// World x where runners past the finish line come to a stand, clear of the podium ahead.
    float FinishStopX() const;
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
    /// Hides the level-2 hint that asks for a box: the player took one, or the race is over.
    void HideBoxHint();
    /// Shows exactly the message of this power-up and plays "PowerAnimation".
    void PowerUpsMessage(PowerUpsType powerUps);

    // Race set-up (gameplay_setup.cpp).
    /// Builds the field of the current level: player, finish line, bots, progress bar, texts.
    void Init();
    /// One bot per entry (a pet not yet in the race, lane, start, skill, rider, skin colour).
    void CreateRandomBot(const std::vector<BotData>& botList);
    /// Debug: the player's pet becomes the one picked in playerPetDropdown.
    void ChangePetPlayer();
    /// Debug: every bot gets a new random pet and rider.
    void RandomBot();
    /// Debug: the theme always comes from the level, so this does nothing.
    void ChangeTheme();

    // Start, frame loop and end of the race (gameplay_loop.cpp, gameplay_finish.cpp).
    /// The home screen's tap: the play state, every runner running, the narrower view.
    void Play();
    /// One frame of the race: tutorial, track, runners, near obstacles, finish, standings.
    void DoFrame();
    /// One runner's part of the frame: parked when far ahead of the camera, its own step, the
    /// hand-off to the obstacle ahead, the finish check and its progress on the bar at slot
    /// index. DoFrame runs it for every runner; the race tests drive their runners through it.
    void RunnerFrame(std::size_t index, Character& c);
    void Win();
    /// Reloads the race scene and closes the result and home screens.
    void Replay();
    /// "1st", "2nd", "3rd", else the number and "th".
    void SetPlayerPositionText(int p);
    /// The HUD's level and place: hidden before the start (the home screen shows the level).
    void ShowStanding(bool show);
    /// Starts the finish sequence (celebration, podium, camera swing).
    void Finish();
    /// The part of the picture (viewport fractions, y up) the podium shot frames the podium in:
    /// what the result screen's controls leave free. The whole picture until a screen says.
    void SetPodiumView(const engine::Rect& viewport) { podiumView_ = viewport; }
    const engine::Rect& PodiumView() const { return podiumView_; }
    /// The sub camera's local position at the podium: the podium's blocks and the runners on
    /// them (as measured when the camera set off) inside the podium view, seen from the podium
    /// shot's angles; the shot's own position before the podium is set.
    engine::Vector3 PodiumCameraPosition() const;
    static std::string PositionString(int p);

    // Inspection (tools, tests).
    const std::vector<engine::Ref<Character>>& Characters() const { return characters; }
    /// The runners by standing, rearmost first.
    const std::vector<engine::Ref<Character>>& CharacterLinkedList() const { return characterLinkedList; }
    const std::string& PlayerPositionString() const { return playerPositionString; }
    bool FreezeAll() const { return freezeAll; }
    GameStateManager& StateManager() { return stateManager; }
    bool IsPlaying() const { return stateManager.CurrentState() == &playState; }
    bool IsWon() const { return stateManager.CurrentState() == &winState; }
    /// The finish sequence has run to its end and logged the race's last event.
    bool FinishSequenceDone() const { return finishSequenceDone_; }

    void Awake() override;
    void Start() override;
    void Update() override;
    /// After the podium swing, the camera keeps the podium framed as the screen or the view changes.
    void LateUpdate() override;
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
    engine::Ref<engine::Text> levelText;                               ///< the level number
    engine::Ref<TopBar> topBar;                                        ///< the progress bar
    engine::Ref<engine::SceneObject> winFx, winFxNow;                  ///< celebration effects of the finish
    engine::Ref<engine::Text> positionText;                            ///< the player's standing
    std::vector<engine::Ref<engine::SceneObject>> finishPositions;     ///< podium spots, first place first
    std::vector<std::string> characterPrefabs;                         ///< pet names offered by the debug pet list
    engine::Ref<engine::Dropdown> playerPetDropdown, themeDropdown;    ///< debug controls
    engine::Ref<engine::Button> randomBotButton;                       ///< debug: re-rolls the bots
    engine::Ref<engine::SceneObject> holdGuide, releaseGuide;          ///< the tutorial's hints
    engine::Ref<engine::SceneObject> collectBoxText;                   ///< level 2: take the box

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
    void JumpTutorialFrame(bool& frameDone);
    void UpdateStandings();
    engine::Routine IEFinish();
    /// The boxes around each podium spot's block and runner, for the podium shot's framing.
    void MeasurePodium();
    /// A runner copied from a pet model under the controller's object; null when it has no Character.
    Character* CreateRunner(const engine::Prefab& pet);

    static inline bool jumpTutorial_ = true;
    static inline engine::Ref<Gameplay> instance_;

    PowerUpsType powerUps_ = PowerUpsType::None;
    std::vector<int> failList_;
    int playerPosition_ = 0;
    float startRaceTime_ = 0;
    std::optional<::LevelData> levelData_;

    // Race loop state.
    std::vector<engine::Ref<Character>> characters;          ///< the bots in level order, the player last
    std::vector<engine::Ref<Character>> characterLinkedList; ///< by standing, rearmost first
    GameStateManager stateManager;
    InitState initState;
    PlayState playState;
    WinState winState;
    int _playerPosition = 0; ///< the standing computed this frame
    int p = 0;               ///< bots behind the player while counting
    std::string playerPositionString = "1st";
    engine::Ref<Obstacle> aheadObstacle;
    bool freezeAll = false;           ///< the tutorial has frozen the field
    bool finishSequenceDone_ = false; ///< IEFinish has logged "level_{L}_complete"
    bool podiumFramed_ = false;       ///< the camera has arrived at the podium
    engine::Rect podiumView_{0, 0, 1, 1};
    std::vector<engine::Vector3> podiumCorners_;         ///< boxes of what stands on the podium, world
    mutable std::vector<engine::Vector3> podiumScratch_; ///< room for the podium's framing

    // Set-up state.
    int tmpLane = -1; ///< lane sign of the bot being placed: +1 is z = +6, -1 is z = -6
    const engine::Prefab* petPrefab = nullptr;
    std::vector<std::string> createdBotList{GameConst::petNameList[0]}; ///< pets already in the race
};

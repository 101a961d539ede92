#pragma once
// The track builder: lays the first floors and obstacles of a race, and every frame moves the
// rearmost floor and the rearmost obstacle to the front once the player's runner has left
// them far enough behind. Floors come from the theme (pooled); obstacles from templates by
// name, in the level's order, each its own instance. Everything a race lays is made in Init,
// inactive, so laying track in the race allocates nothing: a laid obstacle or a left-behind
// floor is taken from that stock and wakes where it is put.
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace engine
{
class Prefab;
}
class EnvironmentData;
class Floor;
class Obstacle;
struct LevelData;

class Platform : public engine::Component
{
public:
    /// Lays the theme, the first floors and the first obstacles of the race controller's level.
    void Init();
    /// Recycling: at most one floor, then at most one obstacle.
    void DoFrame();
    /// The first live obstacle, from the rear, whose x is greater than x; null if none.
    Obstacle* GetAheadObstacle(float x) const;
    /// Puts an obstacle built elsewhere (a tool's or a test's own) on the track, in x order;
    /// the race then treats it as one the track laid.
    void AddObstacle(Obstacle& o);

    /// One-shot theme override: index into GameConst::ThemeNameList; negative means none.
    static int CustomThemeId() { return customThemeId_; }
    static void SetCustomThemeId(int id) { customThemeId_ = id; }
    /// The first obstacle laid in the current race.
    static Obstacle* FirstObstacle();
    /// Every obstacle laid in the race, in laying order.
    const std::vector<engine::Ref<Obstacle>>& AllObstacles() const { return allObstacles_; }

    // Inspection (tools, tests).
    const std::deque<engine::Ref<Floor>>& Floors() const { return floors; }
    const std::deque<engine::Ref<Obstacle>>& Obstacles() const { return obstacles; }
    const std::vector<engine::Ref<Floor>>& AvailableFloors() const { return availableFloors; }
    int NextObstacleIndex() const { return iObstacle; }
    const EnvironmentData* Environment() const { return environment; }
    const std::vector<int>& PowerList() const { return powerList; }

    // Scene settings.
    float respawnRange = 100;                      ///< a floor goes once its start is this far behind the player
    engine::Ref<engine::SceneObject> obstaclePool; ///< parent of the obstacle instances
    std::string invisibleFloor;                    ///< template left where each recycled floor was
    int startObstacleAmount = 4;                   ///< obstacles laid at the start (and live at once)
    int startFloorAmount = 4;                      ///< floors laid at the start (and live at once)

private:
    void UpdateFloor();
    void UpdateObstacle();
    Floor* GetRandomFloor();
    /// A copy of a floor template under the track builder; null when it carries no Floor.
    Floor* MakeFloor(const engine::Prefab& prefab);
    /// A copy of the named obstacle template at a position; null when it cannot be made.
    Obstacle* LayObstacle(int index, const engine::Vector3& position);
    /// Copies of the obstacles after the first ones and of the invisible floor, made inactive
    /// under the stock object for the race to take.
    void BuildStock();
    /// The stock's copy of obstacle index put at a position, or a new copy when there is none.
    engine::SceneObject* TakeObstacle(int index, const engine::Vector3& position);
    /// Loads the template of a name once; null (logged once) when it is missing or has no obstacle.
    const engine::Prefab* ObstacleTemplate(const std::string& name);
    /// The invisibleFloor template, loaded once per path (a recycling frame then looks up nothing).
    const engine::Prefab* InvisibleFloorTemplate();
    float PlayerX() const;
    void ApplyTheme();
    engine::Transform* PoolParent();

    std::deque<engine::Ref<Floor>> floors;       ///< live floors in x order; front = rearmost
    std::deque<engine::Ref<Obstacle>> obstacles; ///< live obstacles in x order; front = rearmost
    std::vector<engine::Ref<Floor>> availableFloors;
    bool poolBuilt_ = false;
    engine::Ref<Obstacle> obstacle; ///< the obstacle laid last
    std::vector<const engine::Prefab*> floorPrefabs;
    std::map<std::string, const engine::Prefab*> obstaclePrefabs;
    std::string invisibleFloorPath_; ///< the path invisibleFloorPrefab_ was loaded from
    const engine::Prefab* invisibleFloorPrefab_ = nullptr;
    bool invisibleFloorLoaded_ = false;
    const EnvironmentData* environment = nullptr;
    const LevelData* level_ = nullptr;
    int iObstacle = 0;
    std::vector<int> powerList;
    std::vector<engine::Ref<Obstacle>> allObstacles_;
    /// Holes the player has passed whose gap is still in the road; they go with their floor.
    std::vector<engine::Ref<Obstacle>> passedHoles_;
    engine::Ref<Floor> randomFloor;
    std::vector<Floor*> candidates_;                                    ///< scratch of GetRandomFloor
    engine::Ref<engine::SceneObject> stock_;                            ///< inactive parent of the stock
    std::vector<engine::Ref<engine::SceneObject>> obstacleStock_;       ///< by obstacle index; empty where none
    std::vector<engine::Ref<engine::SceneObject>> invisibleFloorStock_; ///< taken from the back
    std::vector<std::vector<engine::Ref<Floor>>> floorStock_;           ///< by floor template, taken from the back

    static inline int customThemeId_ = -1;
    static inline engine::Ref<Obstacle> firstObstacle_;
};

/*
 * Builds the track once, then feeds it from ready-made copies as the player advances. Init has to
 * run before DoFrame: it picks the level and theme, lays the starting pieces and fills the stock
 * last. After that UpdateFloor and UpdateObstacle each test only the front of their deque, and
 * append a new piece placed from the back one. Pieces come from the stock first, and from a fresh
 * Instantiate when the stock has none. Ref handles are tested before use, since an object may be
 * destroyed while still listed.
 */
#include "game/race/platform.h"

#include <algorithm>

#include "engine/assets/instantiate.h"
#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/render/render_settings.h"
#include "game/race/character.h"
#include "game/race/environment_data.h"
#include "game/race/floor.h"
#include "game/race/game_const.h"
#include "game/race/gameplay.h"
#include "game/race/hole.h"
#include "game/race/level_data.h"
#include "game/race/obstacle.h"
#include "game/race/prefab_util.h"

namespace
{
// Static, because level_ keeps a pointer to it after Init returns.
const LevelData& FallbackLevel()
{
    static const LevelData level;
    return level;
}

// A floor that is not active in the hierarchy counts as free to be laid again.
bool Hidden(const Floor& f) { return !f.gameObject().ActiveInHierarchy(); }
} // namespace

Obstacle* Platform::FirstObstacle() { return firstObstacle_.Get(); }

// Without a race controller or player this gives 0, so with respawnRange 100 a first floor at -20
// stays where it is.
float Platform::PlayerX() const
{
    const Gameplay* gp = Gameplay::Instance();
    const Character* p = gp ? gp->Player() : nullptr;
    return p ? p->transform().Position().x : 0.f;
}

engine::Transform* Platform::PoolParent()
{
    engine::SceneObject* pool = obstaclePool.Get();
    return pool ? &pool->transform() : &transform();
}

void Platform::Init()
{
    const Gameplay* gp = Gameplay::Instance();
    level_ = gp ? gp->LevelData() : nullptr;
    if (!level_) {
        engine::Log::Error("[Platform] no level record to build the track from; using the default level");
        level_ = &FallbackLevel();
    }
    const LevelData& level = *level_;

    // Theme, with the one-shot override; an unknown theme falls back to the first that loads.
    std::string name = level.environmentName;
    // An index outside ThemeNameList is logged and the level's own theme name is kept.
    if (customThemeId_ >= 0) {
        if (customThemeId_ < static_cast<int>(GameConst::ThemeNameList.size()))
            name = GameConst::ThemeNameList[static_cast<std::size_t>(customThemeId_)];
        else
            engine::Log::Errorf("[Platform] theme override {} is not a theme index; using '{}'", customThemeId_, name);
    }
    // Cleared whether or not the index was usable, so the override touches one Init only.
    customThemeId_ = -1;
    environment = EnvironmentData::Find(name);
    if (!environment || environment->Floors().empty()) {
        if (environment) engine::Log::Errorf("[Platform] theme '{}' has no floor that loads", name);
        environment = nullptr;
        // The name that just failed is passed over, and the first other theme with at least one
        // floor wins. If none has, environment stays null and floorPrefabs ends up empty.
        for (const std::string& theme : GameConst::ThemeNameList) {
            if (theme == name) continue;
            const EnvironmentData* env = EnvironmentData::Find(theme);
            if (env && !env->Floors().empty()) {
                engine::Log::Errorf("[Platform] theme '{}' cannot be used; the track is built in '{}'", name, theme);
                environment = env;
                break;
            }
        }
    }
    floorPrefabs = environment ? environment->Floors() : std::vector<const engine::Prefab*>{};
    if (floorPrefabs.empty())
        engine::Log::Error("[Platform] no theme with floors could be loaded; the track has no road");
    // A working copy: LayObstacle erases an index from it once that box is shown, and the level
    // record stays whole.
    powerList = level.powerList;

    // Loading every template now fills the obstaclePrefabs map, so bad names are logged here and
    // later lookups find their answer at once.
    for (const std::string& obstacleName : level.obstacleList) ObstacleTemplate(obstacleName);
    ApplyTheme();

    // Floors are laid end to end from -20: with lengths of 50 they start at -20, 30, 80 and 130. A
    // copy that fails does not advance x, so it leaves no gap.
    float x = -20;
    for (int i = 0; i < startFloorAmount && !floorPrefabs.empty(); ++i) {
        const engine::Prefab& prefab =
            *floorPrefabs[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(floorPrefabs.size())))];
        Floor* f = MakeFloor(prefab);
        if (!f) continue;
        engine::Transform& ft = f->transform();
        const engine::Vector3 own = ft.Position();
        ft.SetPosition({x, own.y, own.z});
        floors.emplace_back(f);
        x += f->Length();
    }

    if (level.obstacleList.empty()) engine::Log::Error("[Platform] the level lists no obstacles");
    // Room for one entry per listed obstacle, so appending laid obstacles during the race does not
    // reallocate.
    allObstacles_.reserve(level.obstacleList.size());
    passedHoles_.reserve(level.obstacleList.size());
    for (int j = 0; j < startObstacleAmount && j < static_cast<int>(level.obstacleList.size()); ++j) {
        // Obstacle j stands at (j + 1) times ObstacleDistance, which leaves one full distance free
        // before the first.
        const float ox = GameConst::ObstacleDistance + GameConst::ObstacleDistance * static_cast<float>(j);
        if (Obstacle* o = LayObstacle(j, {ox, 0, 0})) {
            obstacles.emplace_back(o);
            allObstacles_.emplace_back(o);
        }
    }
    // Set to the full start amount even if some templates failed or the list is shorter. With 3
    // listed and 4 wanted it becomes 4, and UpdateObstacle then lays nothing more.
    iObstacle = startObstacleAmount;
    firstObstacle_ = obstacles.empty() ? nullptr : obstacles.front().Get();
    // Comes after the starting floors and obstacles are laid, because the stock begins at index
    // startObstacleAmount.
    BuildStock();
}

void Platform::BuildStock()
{
    engine::SceneObject& stock = world().CreateObject("TrackStock", &transform());
    // The parent is switched off before any copy is made under it, so the copies do not wake until
    // they are taken out.
    stock.SetActive(false);
    stock_ = &stock;
    const LevelData& level = *level_;
    const int count = static_cast<int>(level.obstacleList.size());
    // Slots match level indices. Those of the starting obstacles and of templates that failed to
    // load stay null, and TakeObstacle makes a copy itself when it meets a null slot.
    obstacleStock_.assign(static_cast<std::size_t>(std::max(count, 0)), nullptr);
    for (int i = startObstacleAmount; i < count; ++i)
        if (const engine::Prefab* prefab = ObstacleTemplate(level.obstacleList[static_cast<std::size_t>(i)]))
            obstacleStock_[static_cast<std::size_t>(i)] = &engine::Instantiate(*prefab, &stock.transform());
    // The road pool, made at the first recycling otherwise.
    if (availableFloors.empty() && !floorPrefabs.empty())
        for (const engine::Prefab* p : floorPrefabs)
            if (Floor* f = MakeFloor(*p)) {
                // Hidden at once, because GetRandomFloor chooses only among hidden floors.
                f->gameObject().SetActive(false);
                availableFloors.emplace_back(f);
            }
    // One invisible floor per recycled floor: the race runs about one obstacle distance per
    // obstacle, and no floor is shorter than that; a few more for the run-up and the finish.
    // Road copies beyond the pool's, of each template as many (the draw picks the template).
    const int floorsLeft = count + startFloorAmount + 4;
    floorStock_.assign(floorPrefabs.size(), {});
    for (std::size_t p = 0; p < floorPrefabs.size(); ++p) {
        floorStock_[p].reserve(static_cast<std::size_t>(floorsLeft));
        for (int i = 0; i < floorsLeft; ++i) {
            engine::SceneObject& obj = engine::Instantiate(*floorPrefabs[p], &stock.transform());
            if (Floor* f = obj.GetComponent<Floor>())
                floorStock_[p].emplace_back(f);
            else {
                engine::Log::Errorf("[Platform] '{}': the copy carries no Floor", floorPrefabs[p]->File());
                world().Destroy(&obj);
                // Further copies of the same template would lack the Floor too, so its list stays
                // as it is.
                break;
            }
        }
    }
    if (const engine::Prefab* inv = InvisibleFloorTemplate()) {
        invisibleFloorStock_.reserve(static_cast<std::size_t>(floorsLeft));
        for (int i = 0; i < floorsLeft; ++i)
            invisibleFloorStock_.emplace_back(&engine::Instantiate(*inv, &stock.transform()));
    }
    candidates_.reserve(floorPrefabs.size() + availableFloors.size());
    // The copies visit where they will be laid, all at once, and come back, switched off on the
    // way: the parents there then have room for every one of them in their lists of children.
    std::vector<std::pair<engine::SceneObject*, engine::Transform*>> visits;
    for (const auto& o : obstacleStock_)
        if (o.Get()) visits.emplace_back(o.Get(), PoolParent());
    for (const auto& f : invisibleFloorStock_)
        if (f.Get()) visits.emplace_back(f.Get(), &transform());
    for (const auto& list : floorStock_)
        for (const auto& f : list)
            if (f.Get()) visits.emplace_back(&f->gameObject(), &transform());
    std::vector<bool> active;
    active.reserve(visits.size());
    for (auto& [obj, to] : visits) {
        // The copy's own active flag is saved and then cleared before the move, since an active
        // copy would wake on reaching an active parent.
        active.push_back(obj->ActiveSelf());
        obj->SetActive(false);
        obj->transform().SetParent(to, false);
    }
    for (std::size_t k = 0; k < visits.size(); ++k) {
        // Back under the inactive stock first, then the flag is restored. In the other order the
        // copy would wake while still under the live parent.
        visits[k].first->transform().SetParent(&stock.transform(), false);
        visits[k].first->SetActive(active[k]);
    }
}

engine::SceneObject* Platform::TakeObstacle(int index, const engine::Vector3& position)
{
    engine::SceneObject* obj = nullptr;
    if (index >= 0 && index < static_cast<int>(obstacleStock_.size())) {
        obj = obstacleStock_[static_cast<std::size_t>(index)].Get();
        // The slot is emptied as the copy is handed out, so one instance cannot be laid twice.
        obstacleStock_[static_cast<std::size_t>(index)] = nullptr;
    }
    if (!obj || obj->IsDestroying()) {
        // The index is not checked on this path, so callers must pass one that lies within
        // obstacleList. Init and UpdateObstacle both test it against the list's size first.
        const std::string& name = level_->obstacleList[static_cast<std::size_t>(index)];
        const engine::Prefab* prefab = ObstacleTemplate(name);
        if (!prefab) return nullptr;
        return &engine::Instantiate(*prefab, position, engine::Quaternion(1, 0, 0, 0), PoolParent());
    }
    // As a fresh copy would be: the template's local pose under the pool, then the position.
    obj->transform().SetParent(PoolParent(), false);
    // The pose is set after the change of parent, which with false keeps the local pose and so
    // would move the object. The quaternion's first number is w, making this the identity
    // rotation.
    obj->transform().SetPositionAndRotation(position, engine::Quaternion(1, 0, 0, 0));
    return obj;
}

void Platform::ApplyTheme()
{
    // Without a theme the skybox and fog colour stay as they were.
    if (!environment) return;
    if (environment->Skybox()) engine::RenderSettings::skybox = environment->Skybox();
    engine::RenderSettings::fogColor = environment->FoxColor();
}

const engine::Prefab* Platform::ObstacleTemplate(const std::string& name)
{
    // A stored null is returned as well, so a name that failed is not loaded again.
    if (auto it = obstaclePrefabs.find(name); it != obstaclePrefabs.end()) return it->second;
    const engine::Prefab* p = engine::Resources::LoadPrefab("Obstacles/" + name);
    if (p && !PrefabRootComponent<Obstacle>(*p)) {
        engine::Log::Errorf("[Platform] obstacle template 'Obstacles/{}': the root carries no obstacle; skipped", name);
        p = nullptr;
    }
    obstaclePrefabs[name] = p; // a failure is remembered, so it is reported once
    return p;
}

const engine::Prefab* Platform::InvisibleFloorTemplate()
{
    // The flag tells "not tried yet" from "tried and null". Changing invisibleFloor during the
    // race makes the next call load the new path.
    if (!invisibleFloorLoaded_ || invisibleFloorPath_ != invisibleFloor) {
        invisibleFloorLoaded_ = true;
        invisibleFloorPath_ = invisibleFloor;
        invisibleFloorPrefab_ = invisibleFloor.empty() ? nullptr : engine::Resources::LoadPrefab(invisibleFloor);
    }
    return invisibleFloorPrefab_;
}

Floor* Platform::MakeFloor(const engine::Prefab& prefab)
{
    engine::SceneObject& obj = engine::Instantiate(prefab, &transform());
    Floor* f = obj.GetComponent<Floor>();
    if (!f) {
        engine::Log::Errorf("[Platform] '{}': the copy carries no Floor", prefab.File());
        // A copy without a Floor is destroyed here, so callers have only the null result to deal
        // with.
        world().Destroy(&obj);
    }
    return f;
}

Obstacle* Platform::LayObstacle(int index, const engine::Vector3& position)
{
    engine::SceneObject* made = TakeObstacle(index, position);
    if (!made) return nullptr;
    engine::SceneObject& obj = *made;
    Obstacle* o = obj.GetComponent<Obstacle>();
    if (!o) {
        world().Destroy(&obj);
        return nullptr;
    }
    o->Init(index);
    // Only the first matching entry is erased. The search compares level indices, so a box belongs
    // to a place in the level's list and not to a kind of obstacle.
    if (auto it = std::find(powerList.begin(), powerList.end(), index); it != powerList.end()) {
        o->PutPowerUps();
        powerList.erase(it);
    }
    obstacle = o;
    return o;
}

void Platform::DoFrame()
{
    UpdateFloor();
    UpdateObstacle();
}

void Platform::UpdateFloor()
{
    // No floor at the front or back means nothing to measure from, so the frame is skipped.
    if (floors.empty()) return;
    Floor* head = floors.front().Get();
    Floor* last = floors.back().Get();
    if (!head || !last) return;
    const engine::Vector3 headPos = head->transform().Position();
    // The front floor is the rearmost, so if it is still near enough the others are too. With the
    // player at 150 and a range of 100, it goes once its start lies below 50.
    if (headPos.x >= PlayerX() - respawnRange) return;

    engine::SceneObject* left = nullptr;
    // Entries whose object is gone or being destroyed are dropped until a usable one turns up or
    // the stock is empty.
    while (!left && !invisibleFloorStock_.empty()) {
        left = invisibleFloorStock_.back().Get();
        invisibleFloorStock_.pop_back();
        if (left && left->IsDestroying()) left = nullptr;
    }
    if (left) {
        // Moving it out of the inactive stock is what lets it wake. The world position follows,
        // because the move keeps only the local pose.
        left->transform().SetParent(&transform(), false);
        left->transform().SetPositionAndRotation(headPos, engine::Quaternion(1, 0, 0, 0));
    } else if (const engine::Prefab* inv = InvisibleFloorTemplate()) {
        engine::Instantiate(*inv, headPos, engine::Quaternion(1, 0, 0, 0), &transform());
    }
    // Hidden before GetRandomFloor is called, so a head that belongs to availableFloors can be
    // drawn again in the same frame.
    head->gameObject().SetActive(false);
    // The hole in its gap goes with it (an invisible floor without a gap takes its place).
    if (Hole* h = head->DugHole()) h->gameObject().SetActive(false);
    // Read before the draw: with a single live floor, last is also head, and may be the very floor
    // that gets chosen and moved.
    const float nextX = last->transform().Position().x + last->Length();
    Floor* f = GetRandomFloor();
    // The head leaves the deque even if no new floor was found, and the live road is then one
    // floor shorter.
    floors.pop_front();
    if (!f) return;
    f->gameObject().SetActive(true);
    engine::Transform& ft = f->transform();
    // Only x is replaced, so the floor keeps its own height and depth.
    const engine::Vector3 own = ft.Position();
    ft.SetPosition({nextX, own.y, own.z});
    floors.emplace_back(f);
}

Floor* Platform::GetRandomFloor()
{
    if (floorPrefabs.empty()) return nullptr;
    // Filled only when empty, with one hidden copy per template; BuildStock has normally done this
    // already.
    if (availableFloors.empty()) {
        for (const engine::Prefab* p : floorPrefabs)
            if (Floor* f = MakeFloor(*p)) {
                f->gameObject().SetActive(false);
                availableFloors.emplace_back(f);
            }
    }
    candidates_.clear();
    for (const engine::Ref<Floor>& ref : availableFloors)
        if (Floor* f = ref.Get(); f && Hidden(*f)) candidates_.push_back(f);
    Floor* chosen = nullptr;
    // Hidden pool floors are preferred. When all of them are on the road, a template is drawn and
    // its stock is used from the back. Floors from the stock are not added to availableFloors, so
    // once recycled they stay hidden and are not laid again.
    if (!candidates_.empty()) {
        chosen = candidates_[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(candidates_.size())))];
    } else {
        const auto p = static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(floorPrefabs.size())));
        std::vector<engine::Ref<Floor>>* stock = p < floorStock_.size() ? &floorStock_[p] : nullptr;
        while (!chosen && stock && !stock->empty()) {
            chosen = stock->back().Get();
            stock->pop_back();
            if (chosen && chosen->IsDestroying()) chosen = nullptr;
        }
        if (chosen)
            chosen->transform().SetParent(&transform(), false); // wakes as a fresh copy would
        else
            chosen = MakeFloor(*floorPrefabs[p]);
        if (!chosen) return nullptr;
    }
    // Runs for pool, stock and new floors alike. A pool floor is still hidden at this point, and
    // UpdateFloor switches it on and places it afterwards.
    chosen->ReSpawn();
    randomFloor = chosen;
    return chosen;
}

void Platform::UpdateObstacle()
{
    const LevelData* level = level_;
    // Once every listed obstacle has had its turn, the last ones stay on the track and nothing is
    // recycled.
    if (!level || iObstacle >= static_cast<int>(level->obstacleList.size())) return;
    if (obstacles.empty()) return;
    Obstacle* head = obstacles.front().Get();
    Obstacle* last = obstacles.back().Get();
    if (!head || !last) return;
    const engine::Vector3 headPos = head->transform().Position();
    // The rear obstacle has to lie more than one ObstacleDistance behind the player before a new
    // one is laid.
    if (headPos.x >= PlayerX() - GameConst::ObstacleDistance) return;

    const float r = engine::Random::Range(-5.f, 5.f);
    // Spacing varies by up to 5 either way. It is measured from the last obstacle's real position,
    // so the offsets add up along the track instead of returning to a fixed grid.
    const float x = last->transform().Position().x + GameConst::ObstacleDistance + r;
    Obstacle* fresh = LayObstacle(iObstacle, {x, 0, headPos.z});
    // Advanced before the null test, so a failed template is passed over. The head has not moved,
    // and the next frame tries the following index.
    ++iObstacle;
    if (!fresh) return; // a missing template leaves the rear obstacle in place for the next one
    // A hole's gap stays in the road until its floor goes: the hole stays with it, so a runner
    // behind still falls into it as into a hole (or jumps it) rather than meeting a bare gap.
    if (const Hole* h = dynamic_cast<const Hole*>(head); h && h->Diged())
        passedHoles_.emplace_back(head);
    else
        head->gameObject().SetActive(false);
    // The old head leaves the live deque in both cases; a dug hole is now reachable through
    // passedHoles_ instead.
    obstacles.pop_front();
    obstacles.emplace_back(fresh);
    allObstacles_.emplace_back(fresh);
}

void Platform::AddObstacle(Obstacle& o)
{
    const float x = o.transform().Position().x;
    // Finds the first obstacle strictly farther on, so one at an equal x goes after those already
    // there: adding 20 to 10, 20, 30 puts it just before 30. With none farther it goes to the end.
    // Empty references are stepped over.
    auto at = std::find_if(obstacles.begin(), obstacles.end(), [x](const engine::Ref<Obstacle>& ref) {
        const Obstacle* other = ref.Get();
        return other && other->transform().Position().x > x;
    });
    obstacles.emplace(at, &o);
    allObstacles_.emplace_back(&o);
}

// A passed hole counts only while it is switched on, since UpdateFloor hides it with its floor but
// leaves its entry in the list.
Obstacle* Platform::GetAheadObstacle(float x) const
{
    // Passed holes lie behind every live obstacle.
    for (const engine::Ref<Obstacle>& ref : passedHoles_)
        if (Obstacle* o = ref.Get(); o && o->gameObject().ActiveSelf() && o->transform().Position().x > x) return o;
    // The deque is in x order, so the first match is also the nearest one ahead.
    for (const engine::Ref<Obstacle>& ref : obstacles)
        if (Obstacle* o = ref.Get(); o && o->transform().Position().x > x) return o;
    return nullptr;
}

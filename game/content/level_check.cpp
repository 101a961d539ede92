/*
 * Collects the faults of a level file, and of the models and sounds it is played with, as
 * LevelProblem records instead of stopping at the first. CheckText is the full path:
 * LevelFile::Parse yields mapping problems and perhaps a list, Check walks that list, CheckSounds
 * adds the clips, and a sort by level number merges the three. Check first judges each level
 * record, then gathers the models in a set so that CheckModel measures each one once. Pets, riders
 * and themes are looked up through the AssetManager instance, which must exist before Check is
 * called.
 */
#include "game/content/level_check.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "engine/assets/prefab.h"
#include "engine/assets/resources.h"
#include "engine/audio/audio_clip.h"
#include "engine/physics/collider.h"
#include "game/content/asset_manager.h"
#include "game/race/game_const.h"
#include "game/race/obstacle.h"
#include "game/race/prefab_util.h"

namespace
{
constexpr const char* kRandom = "Random"; ///< asks for a random pet or rider

/// Level number of a mapper problem ("/levelList/6/botList/0/pet: ..." is level 7), else 0.
int LevelOf(const std::string& problem)
{
    static const std::string prefix = "/levelList/";
    // Searching backwards from position 0 can match at the very start alone, which makes this a
    // prefix test.
    if (problem.rfind(prefix, 0) != 0) return 0;
    const char* start = problem.c_str() + prefix.size();
    char* end = nullptr;
    // strtol stops at the slash after the index, so "6/botList" gives 6 and level 7. With no
    // digits end stays at start and the problem counts as one of the whole file.
    const long index = std::strtol(start, &end, 10);
    return end != start ? static_cast<int>(index) + 1 : 0;
}

// True when the name is not empty, the resource exists and loads, and its root carries an
// Obstacle. Check asks this before reporting a missing box and before measuring a model, so a
// broken name is reported once per use and not again by those steps.
bool ObstacleModel(const std::string& name)
{
    const std::string path = "Obstacles/" + name;
    if (name.empty() || !engine::Resources::Exists(path)) return false;
    const engine::Prefab* prefab = engine::Resources::LoadPrefab(path);
    return prefab && PrefabRootComponent<Obstacle>(*prefab);
}

std::string FormatShare(float v)
{
    char text[32];
    // %g drops trailing zeros and keeps six significant digits: 0.5 prints as "0.5" and 12040 as
    // "12040".
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}

/// "PiecesTop/Crate0": the node's path from the prefab's root ("" for the root).
std::string NodePath(const engine::Prefab& prefab, int node)
{
    std::string path;
    const auto& nodes = prefab.Nodes();
    // Climbs from the node to its root, putting each parent's name in front. The root has no
    // parent, so the loop ends there and its own name stays out of the path.
    while (node >= 0 && nodes[static_cast<std::size_t>(node)].parent >= 0) {
        const auto& n = nodes[static_cast<std::size_t>(node)];
        path = path.empty() ? n.name : n.name + "/" + path;
        node = n.parent;
    }
    return path;
}

std::string FormatVector(const engine::Vector3& v, int count)
{
    std::string s = "(";
    for (int i = 0; i < count; ++i) s += (i ? ", " : "") + FormatShare(v[i]);
    return s + ")";
}

/// Absurd values of one model: collider sizes negative, not a number or beyond the limit, and
/// good take-off ranges whose low end is above the high one.
void CheckModel(const std::string& name, std::vector<LevelProblem>& out)
{
    const engine::Prefab* prefab = engine::Resources::LoadPrefab(name);
    if (!prefab) return; // named by the level checks when it matters
    const auto& nodes = prefab->Nodes();
    // Goes through all nodes and not just the root, since colliders and obstacles may sit on
    // children.
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const std::string path = NodePath(*prefab, static_cast<int>(i));
        const std::string where = path.empty() ? "the root" : "'" + path + "'";
        for (const auto& slot : nodes[i].components) {
            if (const auto* c = dynamic_cast<const engine::Collider*>(slot.proto.get())) {
                const engine::ColliderShape shape = c->Shape();
                // How many components of size the shape uses: three for a box, one for a sphere,
                // two for the other kinds. The rest are neither judged nor printed.
                const int count = shape.kind == engine::ColliderShape::Kind::Box      ? 3
                                  : shape.kind == engine::ColliderShape::Kind::Sphere ? 1
                                                                                      : 2;
                bool absurd = false;
                // The test is written as "not within range" because a comparison with NaN is
                // false: NaN fails it and counts as absurd, which "below 0 or above the limit"
                // would let through.
                for (int k = 0; k < count; ++k)
                    absurd = absurd || !(shape.size[k] >= 0.f && shape.size[k] <= LevelCheck::kMaxColliderSize);
                if (absurd)
                    out.push_back({0,
                                   name + ": " + c->TypeName() + " on " + where + " has size " +
                                       FormatVector(shape.size, count) + ", negative or beyond " +
                                       FormatShare(LevelCheck::kMaxColliderSize),
                                   true});
            }
            // Negated for the same reason, so a NaN angle is reported too; equal angles pass.
            if (const auto* o = dynamic_cast<const Obstacle*>(slot.proto.get()); o && !(o->MinAngle() <= o->MaxAngle()))
                out.push_back({0,
                               name + ": " + o->TypeName() + " on " + where + " has minAngle " +
                                   FormatShare(o->MinAngle()) + " above maxAngle " + FormatShare(o->MaxAngle()) +
                                   ": no take-off is good",
                               true});
        }
    }
}

/// The obstacle model's root names a power-up box of its own (a box put on one without is never seen).
bool CarriesBox(const std::string& name)
{
    const engine::Prefab* prefab = engine::Resources::LoadPrefab("Obstacles/" + name);
    if (!prefab || prefab->Roots().empty()) return false;
    const engine::Prefab::Node& root = prefab->Nodes()[static_cast<std::size_t>(prefab->Roots().front())];
    for (const auto& slot : root.components) {
        const auto* obstacle = dynamic_cast<const Obstacle*>(slot.proto.get());
        if (!obstacle) continue;
        // A reference slot is recognised by the address of the member it fills in this very
        // prototype. A negative node means the reference names no node of the prefab.
        for (const engine::Prefab::RefSlot& ref : slot.refs)
            if (ref.field == &obstacle->powerUps && ref.node >= 0) return true;
        // The first Obstacle on the root decides; later components are not looked at.
        return false;
    }
    return false;
}
} // namespace

std::string LevelCheck::Format(const LevelProblem& p)
{
    // Content problems carry level 0, so they must be told apart before the level number is looked
    // at, or they would read "file: ...".
    if (p.content) return "content: " + p.message;
    return (p.level > 0 ? "level " + std::to_string(p.level) : std::string("file")) + ": " + p.message;
}

std::vector<LevelProblem> LevelCheck::CheckSounds()
{
    std::vector<LevelProblem> out;
    for (std::string& p : engine::AudioClip::CheckFolder(AssetManager::SoundFolder, false))
        out.push_back({0, std::move(p), true});
    return out;
}

std::vector<LevelProblem> LevelCheck::CheckText(std::string_view text)
{
    LevelFileRead read = LevelFile::Parse(text);
    std::vector<LevelProblem> out;
    for (const std::string& p : read.problems) out.push_back({LevelOf(p), p});
    if (read.list) {
        std::vector<LevelProblem> more = Check(*read.list);
        out.insert(out.end(), more.begin(), more.end());
    }
    // Sounds don't depend on the levels, so they are checked even when the text gave no list.
    std::vector<LevelProblem> sounds = CheckSounds();
    out.insert(out.end(), sounds.begin(), sounds.end());
    // Level 0, the file and its content, comes first, then the levels in order. The sort must be
    // stable: within a level the mapping problems stay ahead of those Check found.
    std::stable_sort(out.begin(), out.end(),
                     [](const LevelProblem& a, const LevelProblem& b) { return a.level < b.level; });
    return out;
}

std::vector<LevelProblem> LevelCheck::Check(const LevelList& list)
{
    std::vector<LevelProblem> out;
    const AssetManager* assets = AssetManager::Instance();
    // Without the catalogue no pet, rider or theme could be looked up, so one problem stands for
    // the whole check.
    if (!assets) {
        out.push_back({0, "no asset catalogue to check the names against"});
        return out;
    }
    // No return here: the pet and rider models further down are still measured for an empty list.
    if (list.levelList.empty()) out.push_back({0, "the file holds no level"});
    const auto& themes = GameConst::ThemeNameList;
    for (std::size_t i = 0; i < list.levelList.size(); ++i) {
        const LevelData& l = list.levelList[i];
        // Levels count from 1, matching LevelOf, so that the sort in CheckText brings both kinds
        // of problem of one level together.
        const int n = static_cast<int>(i) + 1;
        auto add = [&](std::string m) { out.push_back({n, std::move(m)}); };

        if (std::find(themes.begin(), themes.end(), l.environmentName) == themes.end())
            add("theme '" + l.environmentName + "' is not one of WildWestTown, Beach, Forest");
        else if (!assets->GetEnvironment(l.environmentName))
            add("theme '" + l.environmentName + "' has no model Environments/" + l.environmentName + "Data");

        if (l.obstacleList.empty()) add("the obstacle list is empty");
        if (l.obstacleList.size() > kMaxObstacles)
            add(std::to_string(l.obstacleList.size()) + " obstacles, more than the " + std::to_string(kMaxObstacles) +
                " a track lays");
        // The finish line stands 40 + 80 per obstacle along the track; runners cover 20 a second.
        const float finishX = 40.f + GameConst::ObstacleDistance * static_cast<float>(l.obstacleList.size());
        // By the figures above, 149 obstacles put the finish at 11960, or 598 s, which passes; 150
        // put it at 12040, or 602 s, which is reported. The time limit is thus reached well before
        // kMaxObstacles.
        if (const float seconds = finishX / static_cast<float>(GameConst::NormalSpeed); seconds > kMaxRaceSeconds)
            add("the finish is " + FormatShare(finishX) + " along the track, " + FormatShare(seconds) +
                " s at running speed: it cannot be finished in " + FormatShare(kMaxRaceSeconds / 60) +
                " minutes of game time");
        for (std::size_t k = 0; k < l.obstacleList.size(); ++k)
            if (!ObstacleModel(l.obstacleList[k]))
                add("obstacle " + std::to_string(k) + " '" + l.obstacleList[k] + "' has no obstacle model Obstacles/" +
                    l.obstacleList[k]);

        for (std::size_t k = 0; k < l.powerList.size(); ++k) {
            const int at = l.powerList[k];
            // The range test must come first, since the branch below uses the number as an index.
            // That branch also asks for a valid model, because a missing one has already been
            // reported above.
            if (at < 0 || at >= static_cast<int>(l.obstacleList.size())) {
                add("power-up box " + std::to_string(k) + " is on obstacle " + std::to_string(at) + ", outside the " +
                    std::to_string(l.obstacleList.size()) + " obstacles");
            } else if (const std::string& on = l.obstacleList[static_cast<std::size_t>(at)];
                       ObstacleModel(on) && !CarriesBox(on)) {
                add("power-up box " + std::to_string(k) + " is on obstacle " + std::to_string(at) + " '" + on +
                    "', whose model has no box: it never shows");
            }
        }

        for (std::size_t k = 0; k < l.botList.size(); ++k) {
            const BotData& b = l.botList[k];
            // Bots are numbered from 1 in the messages, while obstacles and boxes keep their index
            // from 0.
            const std::string bot = "bot " + std::to_string(k + 1);
            if (b.pet != kRandom && !assets->GetPet(b.pet)) add(bot + ": pet '" + b.pet + "' names no pet model");
            if (b.rider != kRandom && !assets->GetRider(b.rider))
                add(bot + ": rider '" + b.rider + "' names no rider model");
            if (b.iqLevel < 0 || b.iqLevel >= static_cast<int>(GameConst::BotInfoList.size()))
                add(bot + ": iqLevel " + std::to_string(b.iqLevel) + " is outside 0-4");
            // A share of the track: 1 starts the bot on the finish line, -1 a whole track behind.
            if (!(b.position > -1.f && b.position < 1.f))
                add(bot + ": position " + FormatShare(b.position) + " is outside -1..1 (a share of the track)");
        }
        // One pet of the list is held back from the bots, so a level can field one bot fewer than
        // there are pets.
        const std::size_t maxBots = GameConst::petNameList.size() - 1;
        if (l.botList.size() > maxBots)
            add(std::to_string(l.botList.size()) + " bots, but only " + std::to_string(maxBots) +
                " pets are left for bots: the rest are left out");
    }
    // The models the levels race on, each once: the obstacles they name and every pet and rider
    // (a bot's "Random" may pick any).
    std::set<std::string> models;
    for (const LevelData& l : list.levelList)
        for (const std::string& o : l.obstacleList)
            if (ObstacleModel(o)) models.insert("Obstacles/" + o);
    // GetPet also demands a Rigidbody and a solid collider on the root, so a pet lacking either is
    // logged there and not measured here.
    for (const std::string& pet : GameConst::petNameList)
        if (assets->GetPet(pet)) models.insert("Pets/" + pet);
    for (const std::string& rider : GameConst::riderNameList)
        if (assets->GetRider(rider)) models.insert("Rider/" + rider);
    // The set hands the models over sorted by name, so the order of these problems doesn't depend
    // on the order of the levels.
    for (const std::string& model : models) CheckModel(model, out);
    return out;
}

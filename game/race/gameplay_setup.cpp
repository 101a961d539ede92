// Race set-up of the race controller: the field of runners of the current level, the finish
// line, the progress bar, the first standing, the tutorial and box hint; and the debug
// controls that swap the player's pet or re-roll the bots.
#include <algorithm>
#include <numeric>

#include "engine/assets/instantiate.h"
#include "engine/assets/prefab.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/tween/tweens.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/text.h"
#include "game/content/asset_manager.h"
#include "game/data/profile.h"
#include "game/presentation/feedback.h"
#include "game/race/character.h"
#include "game/race/gameplay.h"
#include "game/race/platform.h"
#include "game/race/rider.h"
#include "game/race/start_lineup.h"
#include "game/race/top_bar.h"
#include "game/services/pet_shop.h"
#include "game/util/ravo_utils.h"

using Ravo::RavoUtils;

namespace
{
constexpr float kStartY = 2.5f; ///< height runners are placed at

AssetManager* Assets() { return AssetManager::Instance(); }

const engine::Prefab* PetModel(const std::string& name)
{
    AssetManager* a = Assets();
    return a && !name.empty() ? a->GetPet(name) : nullptr;
}

const engine::Prefab* RiderModel(const std::string& name)
{
    AssetManager* a = Assets();
    return a && !name.empty() ? a->GetRider(name) : nullptr;
}

/// True when the runner has what moving and standing on the track take: a body and a solid collider.
bool CanRun(const Character& runner)
{
    const engine::SceneObject& obj = runner.gameObject();
    if (!obj.GetComponent<engine::Rigidbody>()) return false;
    for (const engine::Collider* c : obj.GetComponents<engine::Collider>())
        if (!c->IsTrigger()) return true;
    return false;
}

/// A random pet of the name list, not in exclude, whose model loads (its name in name); null
/// when none is left. A pet whose file is missing or damaged is passed over, not taken twice.
const engine::Prefab* RandomPetModel(std::vector<std::string> exclude, std::string& name)
{
    for (;;) {
        name = RavoUtils::GetRandomElement(GameConst::petNameList, exclude);
        if (name.empty()) return nullptr;
        if (const engine::Prefab* model = PetModel(name)) return model;
        exclude.push_back(name);
    }
}
} // namespace

Character* Gameplay::CreateRunner(const engine::Prefab& pet)
{
    engine::SceneObject& obj = engine::Instantiate(pet, &transform());
    Character* c = obj.GetComponent<Character>();
    if (!c) {
        engine::Log::Errorf("[Gameplay] '{}': the copy carries no Character", pet.File());
        world().Destroy(&obj);
    }
    return c;
}

void Gameplay::Init()
{
    SetLevelData(AssetManager::LevelData());
    const ::LevelData& level = *LevelData();
    const int profileLevel = Profile::CurrentLevel();

    if (::Platform* track = platform.Get())
        track->Init();
    else
        engine::Log::Error("[Gameplay] the race scene has no track builder; the race has no track");

    // The pet equipped in the shop carries the player, and no bot gets it.
    if (const std::string equipped = PetShop::EquippedPet(); !equipped.empty() && equipped != petPlayerName) {
        if (PetModel(equipped)) {
            std::replace(createdBotList.begin(), createdBotList.end(), petPlayerName, equipped);
            if (std::find(createdBotList.begin(), createdBotList.end(), equipped) == createdBotList.end())
                createdBotList.push_back(equipped);
            petPlayerName = equipped;
        } else {
            engine::Log::Errorf("[Gameplay] no pet model '{}' for the equipped pet; the {} carries the player",
                                equipped, petPlayerName);
        }
    }

    // The player's runner: the pet of petPlayerName, on the player's layer.
    Character* pl = player.Get();
    const bool sceneRunnerRuns = pl && CanRun(*pl);
    if (pl && !sceneRunnerRuns)
        engine::Log::Errorf(
            "[Gameplay] the player's runner '{}' has no Rigidbody or no solid collider; it does not race",
            pl->gameObject().Name());
    if (!sceneRunnerRuns || pl->gameObject().Name() != petPlayerName) {
        const engine::Prefab* model = PetModel(petPlayerName);
        if (!model && !sceneRunnerRuns) {
            // Without a runner the race could never be finished: another pet carries the player.
            std::string standIn;
            model = RandomPetModel(createdBotList, standIn);
            if (model) {
                engine::Log::Errorf("[Gameplay] no pet model '{}' for the player; the {} runs instead", petPlayerName,
                                    standIn);
                createdBotList.push_back(standIn);
            }
        }
        if (!model) {
            engine::Log::Errorf("[Gameplay] no pet model '{}' for the player; keeping the runner of the scene",
                                petPlayerName);
        } else if (Character* fresh = CreateRunner(*model)) {
            const engine::Vector3 at = pl ? pl->transform().Position() : engine::Vector3{5, kStartY, 0};
            if (pl) pl->gameObject().SetActive(false);
            fresh->transform().SetPosition(at);
            pl = fresh;
        }
    }
    if (!pl) {
        engine::Log::Error("[Gameplay] the race has no player's runner");
    } else {
        pl->SetEnemy(false);
        RavoUtils::SetLayerRecursively(pl->gameObject(), GameConst::PlayerLayer);
        player = pl;
        pl->Init(RiderModel(riderPlayerName));
    }

    if (engine::SceneObject* line = finishLine.Get()) {
        engine::Transform& t = line->transform();
        const engine::Vector3 at = t.Position();
        t.SetPosition({40 + GameConst::ObstacleDistance * static_cast<float>(level.obstacleList.size()), at.y, at.z});
    } else {
        engine::Log::Error("[Gameplay] the race scene has no finish line");
    }

    CreateRandomBot(level.botList);
    if (pl) {
        // The player's runner stays in sight on the home screen: the rig stands level with it.
        if (const engine::Camera* cam = subCamera.Get()) {
            const engine::Component* rig = cameraController.Get();
            const float rigZ = rig ? rig->transform().Position().z : 0.f;
            const engine::Vector3 local = cam->transform().LocalPosition();
            const engine::Vector3 at = pl->transform().Position();
            StartLineup::KeepPlayerInSight(characters, *pl, {at.x + local.x, rigZ + local.z});
        }
        characters.emplace_back(pl);
    }
    characterLinkedList.clear();
    characterLinkedList.reserve(characters.size());
    for (std::size_t i = 0; i < characters.size(); ++i) {
        characterLinkedList.push_back(characters[i]);
        if (Character* c = characters[i].Get()) c->SetIndex(static_cast<int>(i));
    }
    if (TopBar* bar = topBar.Get()) bar->Init(characters);

    if (engine::Camera* cam = subCamera.Get()) {
        engine::Tweens::Kill(cam);
        TweenFieldOfView(90, 1);
    }
    if (engine::Text* t = levelText.Get()) t->text = std::to_string(profileLevel);
    ShowStanding(false); // the home screen shows the level; the HUD's level and place come with the race
    if (engine::SceneObject* fx = winFx.Get()) fx->SetActive(false);
    if (engine::SceneObject* fx = winFxNow.Get()) fx->SetActive(false);
    SetFailList({});
    // Room for a failure at every obstacle (and a hole's twice), so a knock-down never grows it.
    failList_.reserve(2 * level.obstacleList.size() + 8);

    // First standing: by descending x, list order among equals (so bots before the player).
    std::vector<std::size_t> order(characters.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    auto xOf = [this](std::size_t i) {
        const Character* c = characters[i].Get();
        return c ? c->transform().Position().x : 0.f;
    };
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return xOf(a) > xOf(b); });
    for (std::size_t k = 0; k < order.size(); ++k)
        if (characters[order[k]].Get() == pl) SetPlayerPositionText(static_cast<int>(k) + 1);

    if (engine::SceneObject* hint = collectBoxText.Get()) hint->SetActive(profileLevel == 2);
    SetJumpTutorial(profileLevel == 1 || profileLevel == 3);
    if (engine::SceneObject* g = holdGuide.Get()) g->SetActive(false);
    if (engine::SceneObject* g = releaseGuide.Get()) g->SetActive(false);
    Feedback::RaceReady(platform.Get());
}

void Gameplay::CreateRandomBot(const std::vector<BotData>& botList)
{
    characters.clear();
    characters.reserve(botList.size() + 1);
    const float finishX = FinishX();
    for (std::size_t i = 0; i < botList.size(); ++i) {
        const BotData& e = botList[i];
        std::string petName;
        petPrefab = nullptr;
        const bool taken = std::find(createdBotList.begin(), createdBotList.end(), e.pet) != createdBotList.end();
        if (!taken) {
            petName = e.pet;
            petPrefab = PetModel(petName);
        }
        if (!petPrefab) petPrefab = RandomPetModel(createdBotList, petName);
        if (!petPrefab) {
            engine::Log::Warningf("[Gameplay] bot {} ('{}') left out: no pet that is not in the race yet", i + 1,
                                  e.pet);
            continue;
        }
        Character* bot = CreateRunner(*petPrefab);
        if (!bot) continue;

        if (i > 0 && e.position - botList[i - 1].position < 0.1f) tmpLane = -tmpLane;
        bot->transform().SetPosition(
            {5 + e.position * finishX, kStartY, static_cast<float>(tmpLane * GameConst::LandWidth)});
        bot->SetBotInfo(GameConst::GetBotInfo(e.iqLevel, "bot " + std::to_string(i + 1)));
        bot->SetEnemy(true);
        RavoUtils::SetLayerRecursively(bot->gameObject(), GameConst::EnemyLayer);

        const engine::Prefab* riderModel = RiderModel(e.rider);
        if (!riderModel) riderModel = RiderModel(RavoUtils::GetRandomElement(GameConst::riderNameList));
        if (!riderModel) {
            engine::Log::Warningf("[Gameplay] bot {} left out: no rider model for '{}' nor a random one", i + 1,
                                  e.rider);
            continue;
        }
        bot->Init(riderModel);
        if (::Rider* r = bot->Rider()) r->ChangeSkinColor(GameConst::BotSkinColor(static_cast<int>(i)));
        characters.emplace_back(bot);
        createdBotList.push_back(petName);
    }
}

void Gameplay::ChangePetPlayer()
{
    const engine::Dropdown* list = playerPetDropdown.Get();
    const int pick = list ? list->Value() : -1;
    if (pick < 0 || pick >= static_cast<int>(characterPrefabs.size())) return;
    const engine::Prefab* model = PetModel(characterPrefabs[static_cast<std::size_t>(pick)]);
    if (!model) return;
    for (std::size_t i = 0; i < characters.size(); ++i) {
        Character* old = characters[i].Get();
        if (!old || old->Enemy()) continue;
        const engine::Vector3 at = old->transform().Position();
        old->gameObject().SetActive(false);
        Character* fresh = CreateRunner(*model);
        if (!fresh) return;
        fresh->SetEnemy(false);
        RavoUtils::SetLayerRecursively(fresh->gameObject(), GameConst::PlayerLayer);
        fresh->ChangeRider(RiderModel(RavoUtils::GetRandomElement(GameConst::riderNameList)));
        fresh->transform().SetPosition(at);
        // Standings, progress marker and index follow the new runner.
        fresh->SetIndex(old->Index());
        std::replace(characterLinkedList.begin(), characterLinkedList.end(), characters[i],
                     engine::Ref<Character>(fresh));
        characters[i] = fresh;
        player = fresh;
    }
}

void Gameplay::RandomBot()
{
    std::vector<std::string> pets;
    for (const std::string& name : GameConst::petNameList)
        if (name != GameConst::PlayerPetName) pets.push_back(name);
    std::vector<std::string> riders = GameConst::riderNameList;
    RavoUtils::Shuffle(pets);
    RavoUtils::Shuffle(riders);
    for (std::size_t i = 0; i < characters.size() && i < pets.size(); ++i) {
        Character* old = characters[i].Get();
        if (!old || !old->Enemy()) continue;
        const engine::Prefab* model = PetModel(pets[i]);
        if (!model) continue;
        const engine::Vector3 at = old->transform().Position();
        Character* fresh = CreateRunner(*model);
        if (!fresh) continue;
        fresh->SetEnemy(true);
        RavoUtils::SetLayerRecursively(fresh->gameObject(), GameConst::EnemyLayer);
        // The new bot keeps the old one's skill, colour, index and standing.
        if (const ::BotInfo* info = old->BotInfo()) fresh->SetBotInfo(*info);
        fresh->Init(RiderModel(riders[i % riders.size()]));
        if (::Rider* r = fresh->Rider()) r->ChangeSkinColor(GameConst::BotSkinColor(static_cast<int>(i)));
        fresh->transform().SetPosition(at);
        fresh->SetIndex(old->Index());
        old->gameObject().SetActive(false);
        std::replace(characterLinkedList.begin(), characterLinkedList.end(), characters[i],
                     engine::Ref<Character>(fresh));
        characters[i] = fresh;
    }
}

void Gameplay::ChangeTheme() {}

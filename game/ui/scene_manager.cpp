#include "game/ui/scene_manager.h"

#include <algorithm>

#include "engine/core/content_unit.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/tween/tweens.h"
#include "engine/ui/graphic.h"
#include "game/ui/scene_shield.h"

namespace Ravo
{
using engine::Ref;
using engine::SceneObject;

void SceneBase::AnimateIn() { ReportIn(); }
void SceneBase::AnimateOut() { ReportOut(); }

void SceneBase::ReportIn()
{
    if (auto* sm = SceneManager::Instance()) sm->OnSceneAnimatedIn(*this);
}

void SceneBase::ReportOut()
{
    if (auto* sm = SceneManager::Instance()) sm->OnSceneAnimatedOut(*this);
}

// ---- requests -------------------------------------------------------------

void SceneManager::OpenScene(SceneID sceneId, std::any data, SceneOpenType openType)
{
    actions.push_back(std::make_unique<SceneOpenAction>(sceneId, openType, std::move(data)));
}

void SceneManager::PreloadScene(SceneID sceneId)
{
    actions.push_back(std::make_unique<SceneAction>(ActionType::PreloadScene, sceneId));
}

void SceneManager::CloseScene()
{
    actions.push_back(std::make_unique<SceneAction>(ActionType::CloseScene, SceneID::END));
}

void SceneManager::CloseScene(SceneID sceneId)
{
    actions.push_back(std::make_unique<SceneAction>(ActionType::CloseScene, sceneId));
}

void SceneManager::CloseScenes() { actions.push_back(std::make_unique<Action>(ActionType::CloseScenes)); }

void SceneManager::ReloadScene(SceneID sceneId, std::any data)
{
    actions.push_back(std::make_unique<SceneReloadAction>(sceneId, std::move(data)));
}

void SceneManager::ReloadScenes() { actions.push_back(std::make_unique<Action>(ActionType::ReloadScenes)); }

void SceneManager::OpenPopup(SceneID sceneId, std::any data)
{
    actions.push_back(std::make_unique<PopupOpenAction>(sceneId, std::move(data)));
}

void SceneManager::ClosePopup() { actions.push_back(std::make_unique<Action>(ActionType::ClosePopup)); }
void SceneManager::ClosePopups() { actions.push_back(std::make_unique<Action>(ActionType::ClosePopups)); }

// ---- immediate operations ---------------------------------------------------

void SceneManager::ShowLoading(bool loadingAnimationEnabled, float opacity, std::function<void()> onComplete)
{
    if (auto* s = loadingShield.Get()) s->Show(loadingAnimationEnabled, opacity, std::move(onComplete));
}

void SceneManager::HideLoading()
{
    if (auto* s = loadingShield.Get()) s->Hide();
}

void SceneManager::HideSplash()
{
    auto* image = dynamic_cast<engine::Graphic*>(loadingScreen.Get());
    if (!image) return;
    engine::Transform* parent = image->transform().Parent();
    if (!parent || !parent->Object().ActiveInHierarchy()) return;
    engine::Ref<engine::Graphic> ref(image);
    engine::Ref<SceneObject> splash(&parent->Object());
    engine::Tweens::Fade([ref] { return ref ? ref->color : engine::Color::Clear(); },
                         [ref](engine::Color c) {
                             if (ref) ref->color = c;
                         },
                         0.f, 0.2f)
        .SetTarget(*image)
        .SetUpdate(true)
        .OnComplete([splash] {
            if (splash) splash->SetActive(false);
        });
}

SceneBase* SceneManager::GetLoadedScene(SceneID sceneId) const
{
    auto it = scenes.find(SceneNames::GetSceneName(sceneId));
    return it == scenes.end() ? nullptr : it->second.Get();
}

SceneID SceneManager::GetSceneID(const std::string& name)
{
    for (std::size_t i = 0; i < SceneNames::ScenesNameArray.size(); ++i)
        if (SceneNames::ScenesNameArray[i] == name) return static_cast<SceneID>(i);
    return SceneID::END;
}

// ---- creation and frame -------------------------------------------------------

engine::UnitLoadOptions SceneManager::UnitOptions(SceneID sceneId)
{
    // The race's clocks (nitro, bot decisions) count from the load of the race scene.
    return {.additive = true, .resetsLevelClock = sceneId == SceneID::Gameplay};
}

SceneBase* SceneManager::FindSceneBase(engine::ContentUnit& unit)
{
    const auto roots = unit.RootObjects();
    for (SceneObject* r : roots)
        if (auto* s = r->GetComponent<SceneBase>()) return s;
    for (SceneObject* r : roots)
        if (auto* s = r->GetComponentInChildren<SceneBase>(true)) return s;
    return nullptr;
}

namespace
{
// Initialized is process state: a new game in the same process (tests, tools) starts without it.
const bool kSceneManagerReset = [] {
    singleton_detail::SingletonResets().push_back([] { SceneManager::Initialized = false; });
    return true;
}();
} // namespace

void SceneManager::Awake()
{
    (void)kSceneManagerReset;
    Initialized = true;
    listenerId_ = world().AddUnitLoadedListener([this](engine::ContentUnit& u) { OnUnitLoaded(u); });
    auto& w = world();
    poolNode = &w.CreateObject("pool", &transform());
    sceneNode = &w.CreateObject("scenes", &transform());
    popupNode = &w.CreateObject("popups", &transform());
    for (engine::ContentUnit* unit : w.LoadedUnits()) {
        SceneBase* sb = FindSceneBase(*unit);
        if (!sb) continue;
        Register(*sb, unit->Name());
        if (auto* sc = dynamic_cast<Scene*>(sb)) {
            visibleScenes.emplace_back(sc);
            sb->transform().SetParent(&sceneNode->transform(), false);
        } else if (auto* pp = dynamic_cast<Popup*>(sb)) {
            visiblePopups.emplace_back(pp);
            sb->transform().SetParent(&popupNode->transform(), false);
        }
        w.UnloadUnitAsync(*unit);
    }
    // Popups draw over the shield, the shield over the scenes.
    if (auto* shield = popupShield.Get(); shield && shield->transform().Parent() == &transform())
        shield->transform().SetSiblingIndex(sceneNode->transform().SiblingIndex());
}

void SceneManager::OnDestroy()
{
    if (listenerId_) world().RemoveListener(listenerId_);
    Singleton<SceneManager>::OnDestroy();
}

void SceneManager::Update()
{
    if (engine::Input::BackKeyDown()) {
        if (!visiblePopups.empty()) {
            if (auto* p = visiblePopups.back().Get()) p->OnBackButtonPressed();
        } else if (!visibleScenes.empty()) {
            if (auto* s = visibleScenes.back().Get()) s->OnBackButtonPressed();
        }
    }
    if (action && waitingForLoad_ && engine::Time::RealtimeSinceStartup() - actionStartedAt_ > loadTimeout) {
        const auto* sa = dynamic_cast<const SceneAction*>(action.get());
        engine::Log::Errorf(
            "[SceneManager] the screen '{}' of action {} did not arrive within {} s; dropping the action",
            sa ? SceneNames::GetSceneName(sa->sceneId) : std::string("?"), static_cast<int>(action->type), loadTimeout);
        if (sa) unloadable_.insert(static_cast<int>(sa->sceneId));
        waitingForLoad_ = false;
        action.reset();
    }
    if (action || actions.empty()) return;
    Dequeue();
}

void SceneManager::EndAction()
{
    action.reset();
    waitingForLoad_ = false;
}

void SceneManager::Register(SceneBase& scene, const std::string& name)
{
    scene.setId(GetSceneID(name));
    scene.gameObject().SetName(name);
    scenes[name] = Ref<SceneBase>(&scene);
}

void SceneManager::Unregister(SceneBase& scene)
{
    for (auto it = scenes.begin(); it != scenes.end(); ++it)
        if (it->second.Get() == &scene) {
            scenes.erase(it);
            return;
        }
}

void SceneManager::Dequeue()
{
    // One handler per action type, in the order of ActionType.
    static constexpr void (SceneManager::*kStart[])() = {
        &SceneManager::StartLoad,      &SceneManager::StartCloseScene,  &SceneManager::StartCloseScenes,
        &SceneManager::StartLoad,      &SceneManager::StartReloadScene, &SceneManager::StartReloadScenes,
        &SceneManager::StartOpenPopup, &SceneManager::StartClosePopup,  &SceneManager::StartClosePopup,
    };
    static_assert(std::size(kStart) == static_cast<std::size_t>(ActionType::ClosePopups) + 1);
    action = std::move(actions.front());
    actions.pop_front();
    actionStartedAt_ = engine::Time::RealtimeSinceStartup();
    (this->*kStart[static_cast<std::size_t>(action->type)])();
}

void SceneManager::StartLoad() { LoadScene(static_cast<SceneAction&>(*action).sceneId); }

void SceneManager::StartCloseScene()
{
    const SceneID id = static_cast<SceneAction&>(*action).sceneId;
    if (id == SceneID::END) {
        if (visibleScenes.empty()) {
            EndAction();
            return;
        }
        Ref<Scene> top = visibleScenes.back();
        visibleScenes.pop_back();
        if (top)
            top->AnimateOut();
        else
            EndAction();
        return;
    }
    auto* sc = dynamic_cast<Scene*>(GetLoadedScene(id));
    // A screen that is not shown (pooled, or never opened) has nothing to animate out.
    if (!sc || std::erase_if(visibleScenes, [&](const Ref<Scene>& r) { return r.Get() == sc; }) == 0) {
        EndAction();
        return;
    }
    sc->AnimateOut();
}

void SceneManager::StartCloseScenes()
{
    PutAwayVisibleScenes();
    EndAction();
}

void SceneManager::StartReloadScene()
{
    auto& ra = static_cast<SceneReloadAction&>(*action);
    SceneBase* sb = GetLoadedScene(ra.sceneId);
    if (!sb || !sb->gameObject().ActiveInHierarchy()) {
        EndAction();
        return;
    }
    if (sb->AliveAfterClose()) {
        sb->Init(ra.data);
        EndAction();
        return;
    }
    ra.index = sb->transform().SiblingIndex();
    std::erase_if(visibleScenes, [&](const Ref<Scene>& r) { return r.Get() == sb; });
    Unregister(*sb);
    world().Destroy(&sb->gameObject());
    waitingForLoad_ = true;
    world().LoadUnitAsync(SceneNames::GetSceneName(ra.sceneId), UnitOptions(ra.sceneId));
}

void SceneManager::StartReloadScenes()
{
    auto list = visibleScenes;
    visibleScenes.clear();
    for (auto& r : list) {
        if (!r) continue;
        OpenScene(r->id(), {}, SceneOpenType::Additive);
        ConsumeScene(*r);
    }
    EndAction();
}

void SceneManager::StartOpenPopup()
{
    auto& pa = static_cast<PopupOpenAction&>(*action);
    SceneBase* existing = GetLoadedScene(pa.sceneId);
    if (existing && existing->gameObject().ActiveInHierarchy()) {
        EndAction();
        return;
    }
    if (visiblePopups.empty()) {
        if (auto* shield = popupShield.Get()) shield->Show(0.7f);
        LoadScene(pa.sceneId);
    } else if (auto* top = visiblePopups.back().Get()) {
        top->AnimateOut();
    } else {
        visiblePopups.pop_back();
        LoadScene(pa.sceneId);
    }
}

// ClosePopup and ClosePopups start alike; the animation's end tells them apart.
void SceneManager::StartClosePopup()
{
    if (visiblePopups.empty()) {
        EndAction();
        return;
    }
    Ref<Popup> top = visiblePopups.back();
    visiblePopups.pop_back();
    const bool last = visiblePopups.empty();
    if (top)
        top->AnimateOut();
    else
        EndAction();
    if (last)
        if (auto* shield = popupShield.Get()) shield->Hide();
}

void SceneManager::LoadScene(SceneID sceneId)
{
    const std::string& name = SceneNames::GetSceneName(sceneId);
    auto it = scenes.find(name);
    if (it == scenes.end() || !it->second) {
        if (it != scenes.end()) scenes.erase(it);
        if (CouldNotLoad(sceneId)) { // its file failed once already: no second wait for it
            engine::Log::Warningf("[SceneManager] '{}' could not be loaded before; skipping it", name);
            EndAction();
            return;
        }
        waitingForLoad_ = true;
        world().LoadUnitAsync(name, UnitOptions(sceneId));
        return;
    }
    SceneBase& sb = *it->second;
    if (sb.gameObject().ActiveSelf() && sb.gameObject().ActiveInHierarchy()) {
        EndAction();
        return;
    }
    sb.gameObject().SetActive(true);
    OnSceneLoaded(sb);
}

void SceneManager::OnUnitLoaded(engine::ContentUnit& unit)
{
    SceneBase* sb = FindSceneBase(unit);
    if (!sb) return;
    Register(*sb, unit.Name());
    waitingForLoad_ = false;
    // Move the screen out of its unit before the unit goes, so it stays.
    sb->transform().SetParent(&poolNode->transform(), false);
    world().UnloadUnitAsync(unit);
    OnSceneLoaded(*sb);
}

void SceneManager::PutAwayVisibleScenes()
{
    auto list = visibleScenes;
    visibleScenes.clear();
    for (auto& r : list)
        if (r) ConsumeScene(*r);
}

void SceneManager::OnSceneLoaded(SceneBase& scene)
{
    if (!action) return;
    const SceneID id = GetSceneID(scene.gameObject().Name());
    switch (action->type) {
    case ActionType::OpenScene: {
        auto& oa = static_cast<SceneOpenAction&>(*action);
        if (oa.openType == SceneOpenType::Single) {
            auto list = visibleScenes;
            visibleScenes.clear();
            for (auto& r : list) {
                if (!r || r.Get() == &scene) continue;
                ConsumeScene(*r);
            }
        }
        scene.transform().SetParent(&sceneNode->transform(), false);
        scene.transform().SetAsLastSibling();
        scene.setId(id);
        if (auto* sc = dynamic_cast<Scene*>(&scene)) visibleScenes.emplace_back(sc);
        std::any data = oa.data;
        scene.Init(data);
        scene.AnimateIn();
        break;
    }
    case ActionType::PreloadScene:
        scene.transform().SetParent(&poolNode->transform(), false);
        scene.gameObject().SetActive(false);
        scene.setId(id);
        EndAction();
        break;
    case ActionType::ReloadScene: {
        auto& ra = static_cast<SceneReloadAction&>(*action);
        scene.transform().SetParent(&sceneNode->transform(), false);
        scene.transform().SetAsLastSibling();
        scene.setId(id);
        if (auto* sc = dynamic_cast<Scene*>(&scene)) {
            const auto at =
                std::clamp<std::size_t>(static_cast<std::size_t>(std::max(ra.index, 0)), 0, visibleScenes.size());
            visibleScenes.insert(visibleScenes.begin() + static_cast<std::ptrdiff_t>(at), Ref<Scene>(sc));
        }
        std::any data = ra.data;
        scene.Init(data);
        scene.AnimateIn();
        break;
    }
    case ActionType::OpenPopup: {
        auto& pa = static_cast<PopupOpenAction&>(*action);
        scene.transform().SetParent(&popupNode->transform(), false);
        scene.transform().SetAsLastSibling();
        scene.setId(id);
        if (auto* pp = dynamic_cast<Popup*>(&scene)) visiblePopups.emplace_back(pp);
        std::any data = pa.data;
        scene.Init(data);
        scene.AnimateIn();
        break;
    }
    default: break;
    }
}

void SceneManager::OnSceneAnimatedIn(SceneBase&) { EndAction(); }

void SceneManager::OnSceneAnimatedOut(SceneBase& scene)
{
    if (!action) return;
    switch (action->type) {
    case ActionType::CloseScene:
        ConsumeScene(scene);
        EndAction();
        break;
    case ActionType::OpenPopup:
        scene.gameObject().SetActive(false);
        LoadScene(static_cast<PopupOpenAction&>(*action).sceneId);
        break;
    case ActionType::ClosePopup:
        ConsumeScene(scene);
        if (!visiblePopups.empty()) {
            if (auto* p = visiblePopups.back().Get()) {
                p->gameObject().SetActive(true);
                p->AnimateIn();
                break;
            }
        }
        EndAction();
        break;
    case ActionType::ClosePopups: {
        ConsumeScene(scene);
        auto list = visiblePopups;
        visiblePopups.clear();
        for (auto& r : list)
            if (r) ConsumeScene(*r);
        if (auto* shield = popupShield.Get()) shield->Hide();
        EndAction();
        break;
    }
    default: break;
    }
}

void SceneManager::ConsumeScene(SceneBase& scene)
{
    if (scene.AliveAfterClose()) {
        scene.gameObject().SetActive(false);
        scene.transform().SetParent(&poolNode->transform(), false);
    } else {
        Unregister(scene);
        world().Destroy(&scene.gameObject());
    }
}
} // namespace Ravo

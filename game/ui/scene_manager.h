#pragma once
// Owner of every screen and dialog. Callers queue requests; one action runs at a time and
// stays current until the screen's animation reports back, so animations never overlap.
#include <any>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "game/ui/scene_base.h"
#include "game/util/singleton.h"

namespace Ravo
{
class SceneShield;
class LoadingShield;

class SceneManager : public Singleton<SceneManager>
{
public:
    enum class ActionType
    {
        OpenScene = 0,
        CloseScene = 1,
        CloseScenes = 2,
        PreloadScene = 3,
        ReloadScene = 4,
        ReloadScenes = 5,
        OpenPopup = 6,
        ClosePopup = 7,
        ClosePopups = 8,
    };
    struct Action
    {
        explicit Action(ActionType t) : type(t) {}
        virtual ~Action() = default;
        ActionType type;
    };
    struct SceneAction : Action
    {
        SceneAction(ActionType t, SceneID id) : Action(t), sceneId(id) {}
        SceneID sceneId;
    };
    struct SceneOpenAction : SceneAction
    {
        SceneOpenAction(SceneID id, SceneOpenType ot, std::any d)
            : SceneAction(ActionType::OpenScene, id), openType(ot), data(std::move(d))
        {}
        SceneOpenType openType;
        std::any data;
    };
    struct SceneReloadAction : SceneAction
    {
        SceneReloadAction(SceneID id, std::any d) : SceneAction(ActionType::ReloadScene, id), data(std::move(d)) {}
        std::any data;
        int32_t index = 0;
    };
    struct PopupOpenAction : Action
    {
        PopupOpenAction(SceneID id, std::any d) : Action(ActionType::OpenPopup), sceneId(id), data(std::move(d)) {}
        SceneID sceneId;
        std::any data;
    };

    // Requests: each queues one action.
    void OpenScene(SceneID sceneId, std::any data = {}, SceneOpenType openType = SceneOpenType::Additive);
    void PreloadScene(SceneID sceneId);
    void CloseScene();
    void CloseScene(SceneID sceneId);
    void CloseScenes();
    void ReloadScene(SceneID sceneId, std::any data = {});
    void ReloadScenes();
    void OpenPopup(SceneID sceneId, std::any data = {});
    void ClosePopup();
    void ClosePopups();

    // Immediate operations.
    void ShowLoading(bool loadingAnimationEnabled = true, float opacity = 0.7f, std::function<void()> onComplete = {});
    void HideLoading();
    void HideSplash();
    SceneBase* GetLoadedScene(SceneID sceneId) const;
    static SceneID GetSceneID(const std::string& name);
    void ShowBannerShield() {}
    void HideBannerShield() {}

    // Reports from the screens' animations.
    void OnSceneAnimatedIn(SceneBase& scene);
    void OnSceneAnimatedOut(SceneBase& scene);

    // Read-only views for the game and tests.
    const std::vector<engine::Ref<Scene>>& VisibleScenes() const { return visibleScenes; }
    const std::vector<engine::Ref<Popup>>& VisiblePopups() const { return visiblePopups; }
    bool Busy() const { return action != nullptr; }
    std::size_t PendingActions() const { return actions.size(); }
    /// No action runs and none waits: every screen and dialog is where it will stay.
    bool Idle() const { return !action && actions.empty(); }
    engine::Transform* SceneNode() const { return sceneNode ? &sceneNode->transform() : nullptr; }
    engine::Transform* PopupNode() const { return popupNode ? &popupNode->transform() : nullptr; }
    engine::Transform* PoolNode() const { return poolNode ? &poolNode->transform() : nullptr; }

    /// A load that has not arrived after this many seconds of real time is dropped.
    float loadTimeout = 10.f;
    /// The screen's load was dropped because it never arrived (its file is missing or damaged);
    /// the game's flow goes on without it.
    bool CouldNotLoad(SceneID sceneId) const { return unloadable_.contains(static_cast<int>(sceneId)); }

    static inline bool Initialized = false;

    // Set in the layout.
    engine::Ref<engine::Component> loadingScreen; ///< the splash image
    engine::Ref<SceneShield> popupShield;
    engine::Ref<LoadingShield> loadingShield;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    /// Starts the next queued action through the handler of its type.
    void Dequeue();
    void StartLoad(); ///< OpenScene and PreloadScene
    void StartCloseScene();
    void StartCloseScenes();
    void StartReloadScene();
    void StartReloadScenes();
    void StartOpenPopup();
    void StartClosePopup(); ///< ClosePopup and ClosePopups
    void EndAction();
    void LoadScene(SceneID sceneId);
    void OnUnitLoaded(engine::ContentUnit& unit);
    void OnSceneLoaded(SceneBase& scene);
    void ConsumeScene(SceneBase& scene);
    void PutAwayVisibleScenes();
    void Register(SceneBase& scene, const std::string& name);
    static SceneBase* FindSceneBase(engine::ContentUnit& unit);
    static engine::UnitLoadOptions UnitOptions(SceneID sceneId);
    void Unregister(SceneBase& scene);

    engine::Ref<engine::SceneObject> poolNode, sceneNode, popupNode;
    std::unique_ptr<Action> action;
    std::vector<engine::Ref<Scene>> visibleScenes;
    std::vector<engine::Ref<Popup>> visiblePopups;
    std::deque<std::unique_ptr<Action>> actions;
    std::unordered_map<std::string, engine::Ref<SceneBase>> scenes;
    int listenerId_ = 0;
    double actionStartedAt_ = 0;
    bool waitingForLoad_ = false;
    std::unordered_set<int> unloadable_; ///< scene ids whose load was dropped
};
} // namespace Ravo

#pragma once
// Base of every screen (Scene) and dialog (Popup) that the scene manager opens and closes.
// Every AnimateIn ends in SceneManager::OnSceneAnimatedIn and every AnimateOut in
// OnSceneAnimatedOut; the manager's queue waits for those reports.
#include <any>

#include "engine/core/component.h"
#include "game/ui/scene_names.h"

namespace Ravo
{
class PopupAnimation;

class SceneBase : public engine::Component
{
public:
    virtual void Init(const std::any& data) {}
    virtual void OnBackButtonPressed() {}
    virtual void AnimateIn();
    virtual void AnimateOut();

    bool AliveAfterClose() const { return aliveAfterClose; }
    SceneID id() const { return id_; }
    void setId(SceneID id) { id_ = id; }

    bool aliveAfterClose = true; ///< closed screens stay loaded (pooled) instead of being destroyed

protected:
    void ReportIn();
    void ReportOut();

private:
    SceneID id_ = SceneID::END;
};

class Scene : public SceneBase
{};

class Popup : public SceneBase
{
public:
    void AnimateIn() override;
    void AnimateOut() override;

    engine::Ref<PopupAnimation> animation;
};
} // namespace Ravo

#include "game/devtools/level_select.h"

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/ui/dropdown.h"
#include "game/content/asset_manager.h"
#include "game/data/profile.h"
#include "game/devtools/developer_build.h"
#include "game/ui/scene_manager.h"

void LevelSelect::Awake()
{
    if (!devtools::kDeveloperBuild) SetEnabled(false);
}

void LevelSelect::Start()
{
    engine::Dropdown* list = dropdown.Get();
    if (!list) {
        engine::Log::Errorf("LevelSelect on '{}': no dropdown is set; the level list is not shown",
                            gameObject().Name());
        return;
    }
    const std::size_t count = AssetManager::LevelList().size();
    std::vector<std::string> labels;
    labels.reserve(count);
    for (std::size_t i = 0; i < count; ++i) labels.push_back(std::to_string(i));
    list->ClearOptions();
    list->AddOptions(labels);
    // Set before listening: a level past the list's end shows the last entry without changing the level.
    list->SetValueWithoutNotify(Profile::Instance() ? Profile::Instance()->Level() - 1 : -1);
    listenerId_ = list->onValueChanged.AddListener([this](int index) { OnValueChanged(index); });
}

void LevelSelect::OnDestroy()
{
    if (engine::Dropdown* list = dropdown.Get(); list && listenerId_) list->onValueChanged.RemoveListener(listenerId_);
    listenerId_ = 0;
}

void LevelSelect::OnValueChanged(int index)
{
    if (index < 0) return;
    Profile* profile = Profile::Instance();
    if (!profile || profile->Level() == index + 1) return;
    profile->SetLevel(index + 1);
    if (Ravo::SceneManager* sm = Ravo::SceneManager::Instance()) sm->ReloadScene(Ravo::SceneID::Gameplay);
}

#include "game/devtools/ui_tuning.h"

#include <nlohmann/json.hpp>

#include <cmath>

#include "engine/assets/component_registry.h"
#include "engine/assets/instantiate.h"
#include "engine/core/find_objects.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/prefs/preference_store.h"
#include "engine/ui/button.h"
#include "engine/ui/toggle.h"
#include "game/devtools/developer_build.h"
#include "game/devtools/ui_slider.h"

namespace Log = engine::Log;

void UITuning::Awake()
{
    if (!devtools::kDeveloperBuild) {
        SetEnabled(false);
        return;
    }
    if (engine::Toggle* t = toggleHide.Get())
        toggleListener_ = t->onValueChanged.AddListener([this](bool on) {
            if (engine::SceneObject* panel = TunningPanel.Get()) panel->SetActive(on);
        });
    if (engine::Button* b = btnSave.Get()) saveListener_ = b->onClick.AddListener([this] { Save(); });
    if (engine::Button* b = btnLoad.Get()) loadListener_ = b->onClick.AddListener([this] { Load(); });
    if (engine::Toggle* t = toggleHide.Get()) {
        t->SetIsOn(false);
        if (engine::SceneObject* panel = TunningPanel.Get()) panel->SetActive(false); // also when it was off already
    }
    Load();
}

void UITuning::OnDestroy()
{
    // The controls may outlive the panel: they must not call back into it.
    if (engine::Toggle* t = toggleHide.Get(); t && toggleListener_) t->onValueChanged.RemoveListener(toggleListener_);
    if (engine::Button* b = btnSave.Get(); b && saveListener_) b->onClick.RemoveListener(saveListener_);
    if (engine::Button* b = btnLoad.Get(); b && loadListener_) b->onClick.RemoveListener(loadListener_);
    toggleListener_ = saveListener_ = loadListener_ = 0;
}

void UITuning::AddNewTunningOption(const std::string& id, float value, float min, float max,
                                   std::function<void(float)> onValueChanged)
{
    if (dictUISlider.contains(id)) {
        Log::Errorf("Already added this key: {}", id);
        return;
    }
    engine::SceneObject* templ = prefab.Get();
    if (!templ || !templ->GetComponentInChildren<UISlider>(true)) {
        Log::Errorf("UITuning on '{}': the row template is missing or holds no UISlider; '{}' is not added",
                    gameObject().Name(), id);
        return;
    }
    engine::Transform* parent = content.Get() ? &content.Get()->transform() : &transform();
    engine::SceneObject& row = engine::Instantiate(*templ, parent);
    row.SetName(id);
    row.transform().SetLocalScale({1, 1, 1});
    row.SetActive(true); // the template itself stays hidden
    UISlider* slider = row.GetComponentInChildren<UISlider>(true);
    slider->Init(id, value, min, max, std::move(onValueChanged));
    listKey.push_back(id);
    dictUISlider.emplace(id, engine::Ref<UISlider>(slider));
}

bool UITuning::AddTunningField(const std::string& typeName, const std::string& field, float min, float max)
{
    const engine::ComponentRegistry& reg = engine::ComponentRegistry::Instance();
    const engine::ComponentType* type = reg.Find(typeName);
    const engine::FieldInfo* info = type ? type->FindField(field) : nullptr;
    if (!type) {
        Log::Errorf("UITuning: no component type '{}' is registered; {}.{} is not added", typeName, typeName, field);
        return false;
    }
    if (!info) {
        Log::Errorf("UITuning: {} has no registered field '{}'", typeName, field);
        return false;
    }
    const engine::FieldKind kind = info->Kind();
    if (kind != engine::FieldKind::Float && kind != engine::FieldKind::Double && kind != engine::FieldKind::Int) {
        Log::Errorf("UITuning: {}.{} is a {}, not a number; it cannot be tuned with a slider", typeName, field,
                    info->TypeName());
        return false;
    }
    float start = min;
    for (engine::Component* c : world().FindObjectsOfType<engine::Component>(true))
        if (type->IsInstance(c)) {
            if (const nlohmann::json v = reg.GetField(*c, field); v.is_number()) start = v.get<float>();
            break;
        }
    engine::World* w = &world();
    const bool whole = kind == engine::FieldKind::Int;
    AddNewTunningOption(typeName + "." + field, start, min, max, [w, type, field, whole](float v) {
        const nlohmann::json value = whole ? nlohmann::json(static_cast<int64_t>(std::lround(v))) : nlohmann::json(v);
        for (engine::Component* c : w->FindObjectsOfType<engine::Component>(true))
            if (type->IsInstance(c)) engine::ComponentRegistry::Instance().SetField(*c, field, value);
    });
    return true;
}

void UITuning::Save()
{
    engine::PreferenceStore& prefs = engine::PreferenceStore::Default();
    for (const std::string& key : listKey) {
        UISlider* slider = dictUISlider[key].Get();
        if (!slider) continue;
        prefs.SetFloat(PrefKey(key), slider->value());
        Log::Infof("Save {} = {}", key, slider->value());
    }
}

void UITuning::Load()
{
    const engine::PreferenceStore& prefs = engine::PreferenceStore::Default();
    for (const std::string& key : listKey) {
        if (!prefs.HasKey(PrefKey(key))) {
            Log::Infof("Doesn't has key {}", key);
            continue;
        }
        UISlider* slider = dictUISlider[key].Get();
        if (!slider) continue;
        const float v = prefs.GetFloat(PrefKey(key));
        slider->SetValue(v);
        Log::Infof("Load {} = {}", key, v);
    }
}

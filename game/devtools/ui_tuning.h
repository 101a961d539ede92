#pragma once
// The tuning panel: rows of sliders added in code, each under a key, whose values are saved
// to and loaded from the preference store as "tunning_" + key. A toggle shows and hides the
// panel; Save and Load buttons store and restore every row.
//
//   UITuning* tuning = world.FindObjectOfType<UITuning>();
//   tuning->AddNewTunningOption("speed", 30, 10, 50, [](float v) { baseSpeed = v; });
//   tuning->AddTunningField("Character", "baseSpeed", 10, 50);   // every runner's field, live
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine
{
class Button;
class SceneObject;
class Toggle;
} // namespace engine
class UISlider;

class UITuning : public engine::Component
{
public:
    /// Preference store key of a row.
    static std::string PrefKey(const std::string& key) { return "tunning_" + key; }

    /// A new row under id (a copy of prefab under content); an id already present is refused.
    void AddNewTunningOption(const std::string& id, float value, float min, float max,
                             std::function<void(float)> onValueChanged);
    /// A row for a number field of a registered component type (its content name, e.g.
    /// "Character"), keyed "Type.field": it starts at the first live component's value and
    /// sets the field of every live component of the type. False (logged) when the type or
    /// field is unknown or not a number.
    bool AddTunningField(const std::string& typeName, const std::string& field, float min, float max);
    /// Every row's value into the preference store.
    void Save();
    /// Every row's stored value back into its slider; rows without one stay as they are.
    void Load();

    void Awake() override;
    void OnDestroy() override;

    engine::Ref<engine::Toggle> toggleHide;
    engine::Ref<engine::Button> btnSave;
    engine::Ref<engine::Button> btnLoad;
    engine::Ref<engine::SceneObject> TunningPanel;
    engine::Ref<engine::SceneObject> prefab;  ///< the row template (an inactive object holding a UISlider)
    engine::Ref<engine::SceneObject> content; ///< parent of the rows
    std::unordered_map<std::string, engine::Ref<UISlider>> dictUISlider;
    std::vector<std::string> listKey; ///< keys in the order added

private:
    int toggleListener_ = 0, saveListener_ = 0, loadListener_ = 0;
};

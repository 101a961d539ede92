#include "game/devtools/component_tuner.h"

#include <nlohmann/json.hpp>
#include <spdlog/fmt/fmt.h>

#include <cmath>
#include <imgui.h>
#include <imgui_stdlib.h>
#include <string>

#include "engine/app/debug_gui.h"
#include "engine/assets/component_registry.h"
#include "engine/core/content_unit.h"
#include "engine/core/find_objects.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/key_code.h"
#include "game/devtools/developer_build.h"
#include "game/devtools/ui_tuning.h"

using engine::FieldKind;
using nlohmann::json;

namespace
{
/// Reads n floats of a JSON array into v; false when the value is not such an array.
bool Floats(const json& j, float* v, std::size_t n)
{
    if (!j.is_array() || j.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) return false;
        v[i] = j[i].get<float>();
    }
    return true;
}

json ToArray(const float* v, std::size_t n)
{
    json a = json::array();
    for (std::size_t i = 0; i < n; ++i) a.push_back(v[i]);
    return a;
}

/// Drag speed that suits a value of this size.
float DragSpeed(float v) { return std::max(0.001f, std::abs(v) * 0.01f); }
} // namespace

void ComponentTuner::Awake()
{
    if (!devtools::kDeveloperBuild) {
        SetEnabled(false);
        return;
    }
    engine::DebugGui::Of(world());
}

void ComponentTuner::Update()
{
    const engine::KeyCode key = engine::KeyCodeFromName(toggleKey);
    if (key != engine::KeyCode::None && engine::Input::GetKeyDown(key)) visible = !visible;
}

void ComponentTuner::OnGUI()
{
    if (!visible || !engine::DebugGui::Active()) return;
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(screen.x * 0.05f, screen.y * 0.05f), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(screen.x * 0.9f, screen.y * 0.6f), ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Components", &visible, ImGuiWindowFlags_NoSavedSettings)) {
        if (ImGui::BeginChild("##Objects", ImVec2(0, ImGui::GetContentRegionAvail().y * 0.4f), true)) {
            std::vector<engine::ContentUnit*> units = world().LoadedUnits();
            units.push_back(&world().PersistentUnit());
            for (engine::ContentUnit* unit : units) {
                if (!ImGui::TreeNode(unit, "%s", unit->Name().c_str())) continue;
                for (engine::SceneObject* root : unit->RootObjects()) DrawTree(root->transform());
                ImGui::TreePop();
            }
        }
        ImGui::EndChild();
        if (engine::SceneObject* obj = selected.Get())
            DrawComponents(*obj);
        else
            ImGui::TextDisabled("Pick an object above.");
    }
    ImGui::End();
}

void ComponentTuner::DrawTree(engine::Transform& t)
{
    engine::SceneObject& obj = t.Object();
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
    if (t.Children().empty()) flags |= ImGuiTreeNodeFlags_Leaf;
    if (selected.Get() == &obj) flags |= ImGuiTreeNodeFlags_Selected;
    if (!obj.ActiveInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    const bool open = ImGui::TreeNodeEx(&obj, flags, "%s", obj.Name().c_str());
    if (!obj.ActiveInHierarchy()) ImGui::PopStyleColor();
    if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) Select(&obj);
    if (!open) return;
    for (engine::Transform* child : t.Children()) DrawTree(*child);
    ImGui::TreePop();
}

void ComponentTuner::DrawComponents(engine::SceneObject& obj)
{
    const engine::ComponentRegistry& reg = engine::ComponentRegistry::Instance();
    bool active = obj.ActiveSelf();
    if (ImGui::Checkbox(obj.Name().c_str(), &active)) obj.SetActive(active);
    for (engine::Component* c : obj.GetComponents<engine::Component>()) {
        const engine::ComponentType* type = reg.TypeOf(*c);
        const std::string title = type ? type->Name() : (c->TypeName()[0] ? c->TypeName() : "(unregistered component)");
        ImGui::PushID(c);
        if (ImGui::CollapsingHeader(title.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
            bool enabled = c->Enabled();
            if (ImGui::Checkbox("enabled", &enabled)) c->SetEnabled(enabled);
            if (type)
                for (const engine::FieldInfo* f : type->Fields()) DrawField(*c, type->Name(), *f);
            else
                ImGui::TextDisabled("no registered fields");
        }
        ImGui::PopID();
    }
}

void ComponentTuner::DrawField(engine::Component& c, const std::string& typeName, const engine::FieldInfo& f)
{
    const engine::ComponentRegistry& reg = engine::ComponentRegistry::Instance();
    const char* name = f.Name().c_str();
    const json value = reg.GetField(c, f.Name());
    json edited;
    bool changed = false;
    switch (f.Kind()) {
    case FieldKind::Bool: {
        bool v = value.is_boolean() && value.get<bool>();
        if ((changed = ImGui::Checkbox(name, &v))) edited = v;
        break;
    }
    case FieldKind::Int: {
        int v = value.is_number() ? value.get<int>() : 0;
        if ((changed = ImGui::DragInt(name, &v))) edited = v;
        break;
    }
    case FieldKind::Float:
    case FieldKind::Double: {
        float v = value.is_number() ? value.get<float>() : 0.f;
        if ((changed = ImGui::DragFloat(name, &v, DragSpeed(v), 0, 0, "%.3f"))) edited = v;
        break;
    }
    case FieldKind::Enum: {
        const engine::EnumTable* table = f.Enum();
        const std::string current = value.is_string() ? value.get<std::string>() : value.dump();
        if (table && ImGui::BeginCombo(name, current.c_str())) {
            for (const auto& [label, number] : table->values)
                if (ImGui::Selectable(label.c_str(), label == current)) {
                    edited = label;
                    changed = true;
                }
            ImGui::EndCombo();
        } else if (!table) {
            ImGui::LabelText(name, "%s", current.c_str());
        }
        break;
    }
    case FieldKind::Vector2:
    case FieldKind::Vector3:
    case FieldKind::Vector4:
    case FieldKind::Quaternion: {
        const std::size_t n = f.Kind() == FieldKind::Vector2 ? 2 : f.Kind() == FieldKind::Vector4 ? 4 : 3;
        float v[4] = {};
        if (!Floats(value, v, n)) break;
        const float speed = DragSpeed(std::max({std::abs(v[0]), std::abs(v[1]), std::abs(v[2])}));
        changed = n == 2   ? ImGui::DragFloat2(name, v, speed)
                  : n == 3 ? ImGui::DragFloat3(name, v, speed)
                           : ImGui::DragFloat4(name, v, speed);
        if (changed) edited = ToArray(v, n);
        break;
    }
    case FieldKind::Color: {
        float v[4] = {1, 1, 1, 1};
        if (!Floats(value, v, 3)) break;
        if (value.size() >= 4 && value[3].is_number()) v[3] = value[3].get<float>();
        if ((changed = ImGui::ColorEdit4(name, v))) edited = ToArray(v, 4);
        break;
    }
    case FieldKind::String: {
        std::string v = value.is_string() ? value.get<std::string>() : std::string();
        if (ImGui::InputText(name, &v, ImGuiInputTextFlags_EnterReturnsTrue)) {
            edited = v;
            changed = true;
        }
        break;
    }
    default: {
        std::string text = value.dump();
        if (text.size() > 80) text = text.substr(0, 77) + "...";
        ImGui::LabelText(name, "%s", text.c_str());
        break;
    }
    }
    if (changed) {
        std::string error;
        if (!reg.SetField(c, f.Name(), edited, &error))
            engine::Log::Warningf("[ComponentTuner] {}.{} refused the value: {}", typeName, f.Name(), error);
    }
    // Number fields can go to the tuning panel, which keeps them between runs.
    const bool number = f.Kind() == FieldKind::Float || f.Kind() == FieldKind::Double || f.Kind() == FieldKind::Int;
    if (!number || !ImGui::BeginPopupContextItem(name)) return;
    if (ImGui::MenuItem("Add to the tuning panel"))
        if (UITuning* tuning = world().FindObjectOfType<UITuning>()) {
            const float v = value.is_number() ? value.get<float>() : 0.f;
            const float span = std::max(1.f, std::abs(v));
            tuning->AddTunningField(typeName, f.Name(), v - span, v + span);
        }
    ImGui::EndPopup();
}

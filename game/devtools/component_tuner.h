#pragma once
// A developer window over the live scene: every loaded object as a tree, and for the chosen
// object each component's registered fields, edited in place (numbers, switches, names of
// enum values, vectors, colours, texts) through the component registry. Number fields can be
// sent to the tuning panel, where their values are kept between runs. Drawn in the debug GUI;
// a key (F2 by default) shows and hides it.
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine
{
class FieldInfo;
class SceneObject;
class Transform;
} // namespace engine

class ComponentTuner : public engine::Component
{
public:
    void Awake() override;
    void Update() override;
    void OnGUI() override;

    /// The object whose components are shown.
    void Select(engine::SceneObject* obj) { selected = obj; }

    bool visible = false;         ///< the window is drawn
    std::string toggleKey = "F2"; ///< key name that shows and hides the window
    engine::Ref<engine::SceneObject> selected;

private:
    void DrawTree(engine::Transform& t);
    void DrawComponents(engine::SceneObject& obj);
    void DrawField(engine::Component& c, const std::string& typeName, const engine::FieldInfo& f);
};

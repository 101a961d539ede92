// Animator controllers and clip libraries from anywhere: the readers must never crash, and a
// controller that loads plays on a model without crashing or hanging, whatever its states,
// transitions and clips say. The first byte picks the file kind, the rest is its JSON text.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/anim/clip_library.h"
#include "engine/anim/pose_binding.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

using namespace engine;

namespace
{
/// A model with a part for every path the clips drive ("Legs/FrontLeft" makes Legs and its child).
SceneObject& BuildModel(World& world, const ClipLibrary& lib)
{
    SceneObject& root = world.CreateObject("Model");
    for (const std::string& path : lib.Parts()) {
        Transform* at = &root.transform();
        std::size_t start = 0;
        while (start <= path.size() && !path.empty()) {
            const std::size_t slash = path.find('/', start);
            const std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
            Transform* next = at->Find(name);
            if (!next) next = &world.CreateObject(name, at).transform();
            at = next;
            if (slash == std::string::npos) break;
            start = slash + 1;
        }
    }
    return root;
}

void PlayClips(const ClipLibrary& lib)
{
    World world;
    SceneObject& model = BuildModel(world, lib);
    PoseBinding pose;
    pose.Bind(model.transform(), lib, "fuzz");
    for (const ProceduralClip& clip : lib.Clips())
        for (float t : {0.f, 0.01f, clip.duration * 0.5f, clip.duration, clip.duration * 3.7f}) {
            pose.Clear(0);
            pose.Sample(clip, t, 0);
            pose.Apply(1);
        }
    pose.ApplyRest();
}

void PlayController(const std::shared_ptr<const AnimatorController>& c, const uint8_t* steps, size_t n)
{
    World world;
    SceneObject& model = BuildModel(world, c->Clips());
    Animator& a = model.AddComponent<Animator>();
    a.SetController(c);
    // Each step sets one parameter from the input and advances a frame.
    const auto& params = c->Parameters();
    for (size_t i = 0; i < 64; ++i) {
        const uint8_t b = n ? steps[i % n] : 0;
        if (!params.empty()) {
            const AnimatorParameter& p = params[b % params.size()];
            switch (p.type) {
            case AnimatorParameterType::Trigger: a.SetTrigger(p.name); break;
            case AnimatorParameterType::Bool: a.SetBool(p.name, b & 0x80); break;
            case AnimatorParameterType::Float: a.SetFloat(p.name, static_cast<float>(b) / 16.f - 4.f); break;
            case AnimatorParameterType::Int: a.SetInteger(p.name, b % 8); break;
            }
        }
        a.Evaluate((b & 0x40) ? 1.f / 60 : 0.5f);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const nlohmann::json doc = nlohmann::json::parse(data + 1, data + size, nullptr, false, true);
    if (doc.is_discarded()) return 0;
    if (data[0] & 1) {
        if (auto lib = ClipLibrary::FromJson(doc, "fuzz/Clips.json")) PlayClips(*lib);
    } else if (auto c = AnimatorController::FromJson(doc, "fuzz/Controller.json")) {
        PlayController(c, data + 1, size - 1);
    }
    return 0;
}

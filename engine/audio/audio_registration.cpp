#include "engine/audio/audio_registration.h"

#include "engine/assets/component_registry.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"

namespace engine
{
namespace
{
using ClipPtr = std::shared_ptr<AudioClip>;

/// A clip by resource name; the name is kept with the clip so it writes back the same.
CustomCodec<ClipPtr> ClipCodec()
{
    return {[](const nlohmann::json& j, ClipPtr& out, std::string& error) {
                if (j.is_null()) {
                    out.reset();
                    return true;
                }
                if (!j.is_string()) {
                    error = "expected a clip name such as \"Audio/success\"";
                    return false;
                }
                out = AudioClip::Load(j.get<std::string>(), true);
                if (!out) error = "no usable clip '" + j.get<std::string>() + "'";
                return out != nullptr;
            },
            [](const ClipPtr& c) {
                if (!c) return nlohmann::json();
                return nlohmann::json(c->ResourcePath().empty() ? c->Name() : c->ResourcePath());
            }};
}
} // namespace

void RegisterAudioComponents(ComponentRegistry& reg)
{
    reg.RegisterCodec<ClipPtr>("AudioClip", ClipCodec());
    reg.Register<AudioSource>("AudioSource")
        .LR_FIELD(AudioSource, clip)
        .LR_FIELD(AudioSource, volume)
        .LR_FIELD(AudioSource, pitch)
        .LR_FIELD(AudioSource, loop)
        .LR_FIELD(AudioSource, playOnAwake)
        .LR_FIELD(AudioSource, mute)
        .LR_FIELD(AudioSource, spatialBlend)
        .LR_FIELD(AudioSource, minDistance)
        .LR_FIELD(AudioSource, maxDistance);
    reg.Register<AudioListener>("AudioListener");
}
} // namespace engine

#pragma once
// A named set of procedural clips with the table of model parts they drive. Both the animator
// controller (one clip per state) and the clip player (named one-shot clips) hold one.
//
// JSON form ({"clips": {...}} in a file, or the "clips" object of a controller):
//   "clips": { "run": { "duration": 0.5, "loop": true, "channels": [
//       { "part": "Legs/FrontLeft", "property": "rotation", "axis": "x",
//         "curve": "sine", "amplitude": 35, "frequency": 2, "phase": 0, "offset": 0 },
//       { "part": "Body", "property": "position", "axis": "y", "curve": "bounce", "amplitude": 0.15, "frequency": 1 },
//       { "part": "", "property": "scale", "axis": "xyz", "curve": "keys", "keys": [[0, 0], [0.1, 0.3], [0.3, 0]] },
//       { "part": "", "property": "alpha", "curve": "keys", "interpolation": "linear", "keys": [[0, 1], [0.5, 0]] } ] }
//       }
// property: rotation | position | scale | any name registered with AnimatedProperties.
// keys: [time, value] pairs (smooth; "interpolation": "linear" for straight lines) or
// [time, value, inTangent, outTangent]. Files may hold comments and "description" notes; any
// other unknown key is reported.
#include <nlohmann/json_fwd.hpp>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/procedural_clip.h"

namespace engine
{
/// Bits of what a clip channel drives on a part.
enum PartMask : uint8_t
{
    kAnimRotation = 1,
    kAnimPosition = 2,
    kAnimScale = 4
};

class ClipLibrary
{
public:
    struct CustomSlot
    {
        int part;
        std::string name;
    };

    std::string name;

    /// Adds a clip (replacing one of the same name) and indexes its parts.
    void Add(ProceduralClip clip);
    /// Index of the clip, or -1.
    int Find(std::string_view clipName) const;
    const ProceduralClip* Get(int index) const;
    const ProceduralClip* Get(std::string_view clipName) const { return Get(Find(clipName)); }
    const std::vector<ProceduralClip>& Clips() const { return clips_; }

    /// Paths of every part some clip drives.
    const std::vector<std::string>& Parts() const { return parts_; }
    /// What the clips drive on part i (PartMask bits).
    uint8_t PartMaskOf(int part) const { return masks_[static_cast<std::size_t>(part)]; }
    const std::vector<CustomSlot>& Customs() const { return customs_; }

    /// Reads a clip library file ({"clips": {...}}); faults are logged with the file and JSON
    /// pointer and what they spoil left out. None when it is no object with "clips".
    static std::shared_ptr<ClipLibrary> FromJson(const nlohmann::json& j, const std::string& file);
    /// A clip library file under the assets root ("Animators/PowerAnimation"), read once and
    /// shared; none (logged) when missing or not JSON.
    static std::shared_ptr<const ClipLibrary> Load(const std::string& assetPath);
    /// Clips every clip player knows without a file: "ScalePop", "Shake", "FadeIn", "FadeOut", "Pulse".
    static const std::shared_ptr<const ClipLibrary>& BuiltIn();
    /// Forgets loaded files (tests that rewrite them).
    static void ClearCache();

private:
    int PartIndex(const std::string& path);
    int CustomIndex(int part, const std::string& prop);

    std::vector<ProceduralClip> clips_;
    std::map<std::string, int, std::less<>> byName_;
    std::vector<std::string> parts_;
    std::vector<uint8_t> masks_;
    std::vector<CustomSlot> customs_;
};
} // namespace engine

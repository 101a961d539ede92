#pragma once
// Clips as an animation data file writes them (the "clips" object of a clip library or of an
// animator controller), read through the registered-record reader: unknown keys and values of
// the wrong type are reported at their JSON pointer. AddClips then checks what was read and
// turns it into clips; see clip_library.h for the form.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/record_file.h"

namespace engine
{
class ClipLibrary;

/// One key of a keys curve: [time, value] or [time, value, inTangent, outTangent].
struct ClipKeyFile
{
    float v[4] = {0, 0, 0, 0};
    int count = 0; ///< 0: the key could not be read (reported)
};

struct ClipChannelFile
{
    std::string part;
    std::string property = "rotation";
    std::optional<std::string> axis;  ///< x, or xyz for scale
    std::optional<std::string> curve; ///< keys when there are keys, else sine
    float amplitude = 1;
    float frequency = 1;
    float phase = 0;
    float offset = 0;
    Checked<std::vector<ClipKeyFile>> keys;
    std::string interpolation = "smooth";
};

struct ClipFile
{
    float duration = 1;
    bool loop = true;
    std::vector<Checked<ClipChannelFile>> channels;
};

using ClipsFile = std::map<std::string, ClipFile>;

/// Registers the types above with the component registry (once; safe from several threads).
void RegisterClipFile();

/// Adds the clips read into lib; faults of what was read (a bad axis, curve or key) are
/// reported at the clips' pointer below the context's current one, and the faulty channel
/// left out. Returns the number of faults it reported.
int AddClips(ClipLibrary& lib, const ClipsFile& clips, ReadContext& ctx);
} // namespace engine

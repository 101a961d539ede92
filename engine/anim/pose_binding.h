#pragma once
// The parts of one model that a clip library drives, found by path below the animated object,
// with their rest pose. Clips are sampled into one of two pose buffers (offsets from the rest
// pose) and written to the transforms, blended when a cross-fade runs. No allocation after Bind.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine
{
class ClipLibrary;
class Component;
class SceneObject;
class Transform;
struct ProceduralClip;

class PoseBinding
{
public:
    /// Finds the library's parts below root and notes their current local pose as rest. Parts
    /// that are missing are logged once, naming the owner label, and left out.
    void Bind(Transform& root, const ClipLibrary& lib, std::string_view label);
    void Unbind();
    bool IsBound() const { return bound_; }
    /// Notes the parts' current local pose as their rest pose.
    void CaptureRest();
    int MissingParts() const { return missing_; }

    /// Zero offsets in buffer slot (0 or 1).
    void Clear(int slot);
    /// Adds the clip's channels at clip time t into buffer slot.
    void Sample(const ProceduralClip& clip, float t, int slot);
    /// Writes buffer 0, or buffer 0 blended toward buffer 1 by blend in (0, 1].
    void Apply(float blend);
    /// Puts every part back to its rest pose.
    void ApplyRest();

private:
    struct Part
    {
        Ref<SceneObject> object;
        Vector3 restPosition{0};
        Quaternion restRotation{1, 0, 0, 0};
        Vector3 restScale{1};
        uint8_t mask = 0;         ///< PartMask bits the library drives
        uint8_t rotationAxes = 0; ///< rotation axes the library drives (bits x, y, z)
        int8_t singleAxis = -1;   ///< the one rotation axis, or -1
        bool restIsIdentity = true;
    };
    struct Offsets
    {
        Vector3 rotation{0}; ///< Euler degrees
        Vector3 position{0};
        Vector3 scale{0};
    };
    struct Custom
    {
        Ref<Component> target;
        void (*set)(Component&, float) = nullptr;
    };

    std::vector<Part> parts_;
    std::vector<Offsets> pose_[2];
    std::vector<Custom> customs_;
    std::vector<float> customValue_[2];
    std::vector<uint8_t> customSet_[2];
    int missing_ = 0;
    bool bound_ = false;
};
} // namespace engine

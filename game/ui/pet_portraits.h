#pragma once
// Portraits of the pets for the shop: each pet's real model stands on a turntable of its own
// far below the track, filmed by its own camera into a render texture that a shop card shows.
// The models are copies of the pet files without their runner parts (no physics, no runner
// logic), on a layer no other camera draws. Headless, the null renderer clears each texture
// to the backdrop colour: a blank portrait of the same size.
//
//   std::shared_ptr<engine::RenderTexture> rt = studio.Portrait("Zebra");   // none: no model
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine
{
class RenderTexture;
}

namespace Ravo
{
class PetPortraitStudio : public engine::Component
{
public:
    /// The pet's portrait, set up on the first ask; none when the pet has no model.
    std::shared_ptr<engine::RenderTexture> Portrait(const std::string& pet);
    /// What the pet stands on (tests), or none.
    engine::SceneObject* Seat(const std::string& pet) const;

    void Update() override;

    int size = 256; ///< pixels of a square portrait
    int layer = 21; ///< the portraits' own layer
    engine::Color backdrop{0.75f, 0.91f, 1.f, 1.f};
    float fieldOfView = 30;              ///< degrees, vertical
    float spinSpeed = 30;                ///< degrees per second the turntables turn (unscaled)
    engine::Vector3 origin{0, -2000, 0}; ///< the first turntable, far from the race
    float spacing = 60;                  ///< units between turntables along x

private:
    struct Sitting
    {
        std::string pet;
        engine::Ref<engine::SceneObject> stand; ///< turns; the pet stands on it
        std::shared_ptr<engine::RenderTexture> texture;
    };
    std::vector<Sitting> sittings_;
};
} // namespace Ravo

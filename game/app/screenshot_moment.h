#pragma once
// A screenshot taken at a moment of the race instead of at the last frame of the run:
// `leapriders --autoplay --frames N --screenshot f.png --screenshot-when aiming` saves the first
// frame at or after N in which the player aims and the preview line has points; `release` saves
// the last such frame before the player lets go (the line at its longest, just before the leap);
// `nitro` the first frame a second into a nitro boost, `podium` the first frame with the camera
// on the podium and the result screen up (with --autoplay, give --races 2: one race ends its run
// as the camera sets off for the podium).
// The watcher gives up, with a log line and a failed run, when the moment has not come within
// a number of frames after N; the run ends as soon as the picture is written.
//
//   ScreenshotMoment::Add(world, {.path = "f.png", .when = ShotMoment::Release, .fromFrame = 900});
//   ...run...
//   ScreenshotMoment::LastOutcome();   // Taken, GaveUp, or Pending when the run ended first
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/routine/routine.h"

namespace engine
{
class Texture2D;
class World;
} // namespace engine

enum class ShotMoment
{
    Aiming,  ///< the first frame the player aims with the preview line drawn
    Release, ///< the last such frame before the release
    Nitro,   ///< a second into a nitro boost of the player's
    Podium,  ///< the finish sequence over: the podium, the result screen
};

/// "aiming", "release", "nitro" or "podium"; none for anything else.
std::optional<ShotMoment> ParseShotMoment(std::string_view name);

struct ShotRequest
{
    std::string path; ///< the PNG written
    ShotMoment when = ShotMoment::Aiming;
    int64_t fromFrame = 0;       ///< first frame (1-based, as counted by the frame loop) that counts
    int64_t withinFrames = 1800; ///< frames after fromFrame before giving up
};

/// The player's runner is aiming and its preview line is drawn with points.
bool PlayerAimsWithPreview();

class ScreenshotMoment : public engine::Component
{
public:
    enum class Outcome
    {
        Pending, ///< not yet taken (or the run ended before the moment came)
        Taken,
        GaveUp, ///< the moment did not come in time, or the picture could not be written
    };

    /// Puts a watcher for the request into the world, kept across scene loads.
    static ScreenshotMoment& Add(engine::World& world, const ShotRequest& request);
    /// What the newest watcher came to; Pending before any.
    static Outcome LastOutcome() { return lastOutcome_; }
    /// The frame the newest watcher's picture shows; 0 before one is taken.
    static int64_t LastFrame() { return lastFrame_; }

    ScreenshotMoment();
    ~ScreenshotMoment() override;

    void Start() override;

    ShotRequest request;

private:
    engine::Routine Watch();
    /// Reads the drawn frame into held_; false (logged) when the screen cannot be read.
    bool Grab();
    void Finish(Outcome outcome, int64_t frame);

    std::unique_ptr<engine::Texture2D> held_;
    int64_t heldFrame_ = 0;   ///< frame held_ shows; 0 while it holds none
    float heldAngle_ = 0;     ///< degrees the player aimed at in that frame
    double nitroSince_ = -1;  ///< real seconds when the player's nitro was first seen, or -1
    double podiumSince_ = -1; ///< real seconds when the camera set off for the podium, or -1

    static inline Outcome lastOutcome_ = Outcome::Pending;
    static inline int64_t lastFrame_ = 0;
};

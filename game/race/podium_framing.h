#pragma once
// Framing of the podium shot: where a camera of a given orientation and projection stands so
// that a set of points (the podium's blocks and the runners on them) lies inside one part of
// the picture, the part the result screen's controls leave free.
//
//   const Vector3 at = FramePoints(cameraPos, cameraRot, proj[0][0], proj[1][1], corners, {0.05f, 0.3f, 0.9f, 0.3f});
#include <span>

#include "engine/core/math.h"
#include "engine/ui/rect.h"

/// From `from`, the camera moves only in its own frame: back along its view as far as the
/// points need to fit `view` (viewport fractions, 0..1 across, y up), never nearer, and across
/// and up so that the points sit in the middle of the room `view` leaves them. projX and projY
/// are the projection's scale of x and y (a perspective matrix's [0][0] and [1][1]). Points
/// behind or at the camera are first brought a unit in front of it. The points are overwritten
/// (they serve as room for the work, so a frame allocates nothing).
engine::Vector3 FramePoints(const engine::Vector3& from, const engine::Quaternion& rotation, float projX, float projY,
                            std::span<engine::Vector3> points, const engine::Rect& view);

#pragma once
// The frame-time read-out shared by the debug panel and FPSDisplay: a smoothed frame time and
// the label "16.7 ms (60 fps)" drawn across the top of the screen in the debug GUI.
#include <string>

namespace devtools
{
/// One smoothing step: deltaTime moves a tenth of the way to this frame's unscaled time.
float SmoothFrameTime(float deltaTime, float frameSeconds);
/// "{ms:0.0} ms ({fps:0.} fps)"; a time of 0 or less reads as 0 fps.
std::string FormatFrameTime(float deltaTime);
/// The label in the open debug GUI frame: full width, 1/50 of the screen height high, font of
/// that size, dark blue, top left. Does nothing outside a GUI frame.
void DrawFrameTimeLabel(float deltaTime);
} // namespace devtools

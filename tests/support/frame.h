#pragma once
// The fixed step the tests advance their worlds by.

namespace testsupport
{
/// Seconds of one frame at 60 Hz.
inline constexpr float kFrame = 1.f / 60.f;
} // namespace testsupport

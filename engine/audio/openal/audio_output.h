#pragma once
// Choosing the process's sound output at start-up: the sound card through OpenAL when one
// opens, else the silent null device, so the game always plays on (and says so once).
#include <string>

namespace engine
{
/// Opens OpenAL's default output (or the named one) and makes it the current audio device.
/// When none opens, the null device stays current and the log says so, once per process.
/// True when real sound output is running.
bool StartAudioOutput(const char* deviceName = nullptr);
/// Closes the OpenAL output (before the process ends); the null device takes over.
void StopAudioOutput();
} // namespace engine

#pragma once
// Registers the audio components for content files. A clip is its resource name below the
// assets root ("Audio/success" reads Audio/success.wav or .ogg).
//   {"type": "AudioSource", "clip": "Audio/music", "loop": true, "volume": 0.6, "playOnAwake": false}
//   {"type": "AudioListener"}
namespace engine
{
class ComponentRegistry;

/// Types: AudioSource, AudioListener.
void RegisterAudioComponents(ComponentRegistry& registry);
} // namespace engine

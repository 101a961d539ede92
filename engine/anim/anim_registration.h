#pragma once
// Registers the animation components for content files.
//   {"type": "Animator", "controller": "Animators/Runner", "speed": 1}
//   {"type": "ClipPlayer", "clips": "Animators/PowerAnimation", "playOnEnable": "", "useUnscaledTime": true}
namespace engine
{
class ComponentRegistry;

/// Types: Animator, ClipPlayer.
void RegisterAnimComponents(ComponentRegistry& registry);
} // namespace engine

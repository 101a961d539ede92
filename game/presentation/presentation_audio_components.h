#pragma once
// Registers the sound manager and the spinning components with the content registry (call
// once at start; calling again is harmless).
namespace engine
{
class ComponentRegistry;
}

void RegisterPresentationAudioComponents(engine::ComponentRegistry& registry);

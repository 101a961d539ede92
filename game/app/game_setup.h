#pragma once
// What every world of the game needs before content loads: every component type registered
// (once per process), the content unit loader, and the input and UI event systems.
namespace engine
{
class World;
}

/// Registers every component type of the engine and the game for content files. Idempotent.
void RegisterGameComponents();
/// Registers the types, installs the content unit loader and makes the input and event systems.
void PrepareWorld(engine::World& world);
/// Start-up check of the sound clips: a damaged one is named now, once, not when it first plays.
void CheckSoundClips(engine::World& world);

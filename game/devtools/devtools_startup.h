#pragma once
// The developer tools every developer build carries: the hidden debug panel (opened by its tap
// sequence) and the component window (F2), on one object that outlives the race scenes. Both
// draw only in the debug GUI and show nothing until opened. Outside a developer build: nothing.
namespace engine
{
class World;
}

void AddDevtoolsStartup(engine::World& world);

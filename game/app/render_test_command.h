#pragma once
// `leapriders render-test`: opens a window on a scene built in code that shows everything the
// renderer draws (see render_test_scene.h); with --screenshot FILE --frames N it saves frame N.
namespace CLI
{
class App;
}
struct CliContext;

void AddRenderTestCommand(CLI::App& app, CliContext& ctx);

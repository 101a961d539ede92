#include "game/app/render_test_command.h"

#include <CLI/CLI.hpp>

#include <memory>

#include "engine/core/world.h"
#include "game/app/cli_commands.h"
#include "game/app/cli_numbers.h"
#include "game/app/render_test_scene.h"
#include "game/app/windowed_run.h"

void AddRenderTestCommand(CLI::App& app, CliContext& ctx)
{
    auto options = std::make_shared<RenderTestOptions>();
    auto hidden = std::make_shared<bool>(false);
    CLI::App* sub = AddVerb(app, ctx, "render-test", "Open a window on the renderer's test scene",
                            [options, hidden](CliContext& c) {
                                engine::World world;
                                BuildRenderTestScene(world, *options);
                                engine::RunOptions run;
                                run.maxFrames = c.frames >= 0 ? c.frames : (c.screenshot.empty() ? -1 : 30);
                                run.realTime = c.screenshot.empty();
                                const engine::RunResult result = RunWindowed(world, run, {c.screenshot, *hidden});
                                return result.failed ? 1 : 0;
                            });
    sub->add_option("--crates", options->crates, "Crates along the road (three materials)")
        ->check(CliCheck::Integer(0, 100000));
    sub->add_flag("!--no-shadows", options->shadows, "Leave out the shadow camera");
    sub->add_flag("!--no-effects", options->effects, "Leave out the preview line and the particles");
    sub->add_flag("!--no-ui", options->ui, "Leave out the UI");
    sub->add_flag("--hidden", *hidden, "Do not show the window (it still draws)");
}

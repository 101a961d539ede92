/*
 * Runs the game inside a browser page, where the browser and not a loop of ours calls each frame.
 * Run installs the renderer, the UI canvas and the event callbacks, starts the main loop and
 * returns; from then on Frame steps and presents the world until it fails, quits or reaches its
 * frame limit, and Finish stops the loop, saves and tells the page. The callbacks are plain
 * functions that reach the platform through one global pointer, so a single platform can run at a
 * time. The running flag gates input and frames, and the page's visibility and focus together
 * decide whether the world has the player.
 */
#include "engine/app/web_platform.h"

#include <GLES3/gl3.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <emscripten.h>
#include <exception>

#include "engine/app/ui_painter.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/render_system.h"

// The page's side (packaging/web/index.html) keeps the data folder in IndexedDB and copies it
// there when asked; the sound runs on the Web Audio contexts of emscripten's OpenAL.
// (JavaScript, which the formatter would break apart)
// clang-format off
EM_JS(void, lr_page_sync_storage, (), {
    if (Module.lrSyncData) Module.lrSyncData();
});
// Resumes or suspends every audio context at once. There may be none yet, in which case nothing
// happens.
EM_JS(void, lr_page_sound, (int on), {
    if (!AL.contexts) return;
    for (var id in AL.contexts) {
        var c = AL.contexts[id];
        if (!c || !c.audioCtx) continue;
        if (on)
            c.audioCtx.resume();
        else
            c.audioCtx.suspend();
    }
});
// Browsers start sound only from a gesture: every tap, click or key while the page is shown
// resumes a context that is still suspended.
EM_JS(void, lr_page_sound_on_gesture, (), {
    var resume = function()
    {
        // A gesture must not undo the suspension made for a hidden page or an ended game.
        if (document.hidden || Module.lrEnded || !AL.contexts) return;
        for (var id in AL.contexts) {
            var c = AL.contexts[id];
            if (c && c.audioCtx && c.audioCtx.state == 'suspended') c.audioCtx.resume();
        }
    };
    [ 'touchend', 'pointerup', 'mousedown', 'keydown', 'click' ].forEach(
        function(type) { document.addEventListener(type, resume, {capture : true, passive : true}); });
});
// The first start time is kept for good, while the frame count is overwritten with every frame.
EM_JS(void, lr_page_frame_started, (double ms, int frames), {
    if (!Module.lrFirstFrameMs) Module.lrFirstFrameMs = ms;
    Module.lrFrames = frames;
});
// lrEnded also keeps later gestures from resuming the sound. The page's onGameEnd hook is
// optional.
EM_JS(void, lr_page_game_ended, (int failed), {
    Module.lrEnded = failed ? 'failed' : 'quit';
    if (Module.onGameEnd) Module.onGameEnd(failed);
});

// clang-format on

namespace engine
{
namespace
{
WebPlatform* g_page = nullptr; // the one platform whose frames the page runs
} // namespace

// The functions handed to emscripten, a friend of the platform so that they can reach its private
// state. Returning EM_TRUE marks an event as handled, which stops the browser's default action for
// it.
struct WebCallbacks
{
    // Null before Run and after Finish, so input events outside a running game never reach the
    // world.
    static InputSystem* Input()
    {
        return g_page && g_page->world_ && g_page->running_ ? &InputSystem::Of(*g_page->world_) : nullptr;
    }

    static EM_BOOL Touch(int type, const EmscriptenTouchEvent* e, void*)
    {
        InputSystem* input = Input();
        // Touches on the canvas are taken even while no game runs, so they do not scroll or zoom
        // the page then either.
        if (!input) return EM_TRUE;
        const PageInput::Touch phase = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? PageInput::Touch::Start
                                       : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? PageInput::Touch::Move
                                       : type == EMSCRIPTEN_EVENT_TOUCHEND  ? PageInput::Touch::End
                                                                            : PageInput::Touch::Cancel;
        for (int i = 0; i < e->numTouches; ++i) {
            const EmscriptenTouchPoint& t = e->touches[i];
            // The list holds the fingers that merely rest on the screen as well; only those that
            // changed belong to this event. When one of two fingers lifts, just that one is passed
            // on as End.
            if (!t.isChanged) continue;
            g_page->input_.OnTouch(phase, t.identifier, static_cast<double>(t.targetX), static_cast<double>(t.targetY),
                                   *input);
        }
        return EM_TRUE; // no mouse events made up from the touch, no scrolling or zooming
    }

    static EM_BOOL Mouse(int type, const EmscriptenMouseEvent* e, void*)
    {
        InputSystem* input = Input();
        if (!input) return EM_FALSE;
        const double x = static_cast<double>(e->targetX), y = static_cast<double>(e->targetY);
        if (type == EMSCRIPTEN_EVENT_MOUSEMOVE)
            g_page->input_.OnMouseMove(x, y, *input);
        else
            g_page->input_.OnMouseButton(type == EMSCRIPTEN_EVENT_MOUSEDOWN, e->button, x, y, *input);
        return EM_TRUE;
    }

    // OnKey decides whether the browser still sees the key: false leaves its default action in
    // place.
    static EM_BOOL Key(int type, const EmscriptenKeyboardEvent* e, void*)
    {
        InputSystem* input = Input();
        if (!input) return EM_FALSE;
        return g_page->input_.OnKey(type == EMSCRIPTEN_EVENT_KEYDOWN, e->key, e->repeat != 0, *input) ? EM_TRUE
                                                                                                      : EM_FALSE;
    }

    // Recorded even when no game is running, because UpdateFocus itself decides what concerns the
    // world.
    static EM_BOOL Visibility(int, const EmscriptenVisibilityChangeEvent* e, void*)
    {
        if (!g_page) return EM_FALSE;
        g_page->hidden_ = e->hidden != 0;
        g_page->UpdateFocus();
        return EM_FALSE;
    }

    static EM_BOOL Focus(int type, const EmscriptenFocusEvent*, void*)
    {
        if (!g_page) return EM_FALSE;
        g_page->focused_ = type == EMSCRIPTEN_EVENT_FOCUS;
        g_page->UpdateFocus();
        return EM_FALSE;
    }

    // The event is not taken as handled, and a browser restores a lost context only when it is;
    // hence the advice to reload.
    static EM_BOOL ContextLost(int, const void*, void*)
    {
        Log::Error("[Page] the WebGL context was lost; the picture stops until the page reloads");
        return EM_FALSE;
    }

    static void Frame(void*)
    {
        if (g_page) g_page->Frame();
    }

    static void Back()
    {
        if (InputSystem* input = Input()) g_page->input_.OnBack(*input);
    }
};

WebPlatform::WebPlatform(PageOptions options) : options_(std::move(options)) {}

// The global pointer goes first so that later callbacks find no platform. The renderer is let go
// while its GL context still exists.
WebPlatform::~WebPlatform()
{
    if (g_page == this) g_page = nullptr;
    renderer_.reset();
    if (context_ > 0) emscripten_webgl_destroy_context(context_);
}

// May be called again once it has succeeded and then does nothing; Run calls it if nobody has.
bool WebPlatform::Open()
{
    if (renderer_) return true;
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE; // frames are drawn straight into the canvas
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.premultipliedAlpha = EM_FALSE;
    attributes.preserveDrawingBuffer = EM_FALSE;
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    attributes.enableExtensionsByDefault = EM_TRUE;
    context_ = emscripten_webgl_create_context(options_.canvas.c_str(), &attributes);
    // Zero or a negative value is an error code. It is logged and then replaced by 0, the value
    // for "no context".
    if (context_ <= 0) {
        Log::Errorf("[Page] no WebGL 2 context on the canvas {} (error {}); this browser cannot draw the game",
                    options_.canvas, context_);
        context_ = 0;
        return false;
    }
    // The GL calls below, the renderer's Init among them, work on the current context, so this has
    // to come first.
    emscripten_webgl_make_context_current(context_);
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const auto* device = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    Log::Infof("[Page] {} on {}", version ? version : "?", device ? device : "?");
    renderer_ = std::make_shared<GlRenderer>(GlDialect::Es3);
    if (!renderer_->Init()) {
        Log::Error("[Page] the renderer cannot start on this WebGL; nothing is drawn");
        renderer_.reset();
        return false;
    }
    // No off-screen copy of the frame is kept, which is why the canvas was given a depth buffer
    // above.
    renderer_->SetKeepFrames(false);
    UpdateSize();
    return true;
}

// Called at the start of every frame, so a resized page or a changed pixel ratio is picked up
// without a resize callback. Needs the renderer; the world may still be missing, as when Open
// calls it.
void WebPlatform::UpdateSize()
{
    double w = 0, h = 0;
    // A canvas that is not laid out yet can report no size; a portrait default stands in until a
    // later frame measures a real one.
    if (emscripten_get_element_css_size(options_.canvas.c_str(), &w, &h) != EMSCRIPTEN_RESULT_SUCCESS || w < 1 ||
        h < 1) {
        w = 540;
        h = 960;
    }
    // With the default cap of 2, a 390 x 844 canvas on a device of ratio 3 is drawn at 780 x 1688
    // instead of 1170 x 2532.
    const double ratio =
        std::clamp(emscripten_get_device_pixel_ratio(), 0.5, static_cast<double>(options_.maxPixelRatio));
    // Setting a canvas's size clears it and replaces its buffer, so this is left at once when
    // nothing changed.
    if (w == cssW_ && h == cssH_ && ratio == ratio_) return;
    cssW_ = w;
    cssH_ = h;
    ratio_ = ratio;
    const int pw = std::max(1, static_cast<int>(std::lround(w * ratio)));
    const int ph = std::max(1, static_cast<int>(std::lround(h * ratio)));
    emscripten_set_canvas_element_size(options_.canvas.c_str(), pw, ph);
    // The input gets both sizes because events arrive in CSS pixels while the game's screen is
    // counted in drawn pixels.
    input_.SetMetrics(w, h, pw, ph);
    renderer_->SetScreenSize(pw, ph);
    if (world_) InputSystem::Of(*world_).SetScreenSize(pw, ph);
    Log::Infof("[Page] canvas {}x{} CSS pixels, drawn at {}x{}", w, h, pw, ph);
}

// Passes the page's state on to the world, the sound and the storage. The world needs the page
// both shown and focused, but the sound follows visibility alone: a page in view that lost its
// focus keeps playing.
void WebPlatform::UpdateFocus()
{
    const bool present = !hidden_ && focused_;
    if (world_ && running_) {
        // The releases for held keys and touches may never arrive once the player is away, so
        // everything is let go before the world loses its focus.
        if (!present) input_.ReleaseAll(InputSystem::Of(*world_));
        world_->SetFocus(present);
    }
    lr_page_sound(!hidden_ && running_ ? 1 : 0); // a game that has ended stays silent
    // A page put away may never come back: what is written is handed to the storage now.
    if (hidden_) SyncStorage();
}

// Touches and the mouse are heard on the canvas, keys on the window, since a canvas gets key
// events only while it has the keyboard focus itself. No user data is passed; the callbacks use
// g_page.
void WebPlatform::InstallCallbacks()
{
    const char* canvas = options_.canvas.c_str();
    emscripten_set_touchstart_callback(canvas, nullptr, EM_TRUE, &WebCallbacks::Touch);
    emscripten_set_touchmove_callback(canvas, nullptr, EM_TRUE, &WebCallbacks::Touch);
    emscripten_set_touchend_callback(canvas, nullptr, EM_TRUE, &WebCallbacks::Touch);
    emscripten_set_touchcancel_callback(canvas, nullptr, EM_TRUE, &WebCallbacks::Touch);
    emscripten_set_mousedown_callback(canvas, nullptr, EM_TRUE, &WebCallbacks::Mouse);
    emscripten_set_mouseup_callback(canvas, nullptr, EM_TRUE, &WebCallbacks::Mouse);
    emscripten_set_mousemove_callback(canvas, nullptr, EM_TRUE, &WebCallbacks::Mouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, &WebCallbacks::Key);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, &WebCallbacks::Key);
    emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, &WebCallbacks::Visibility);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, &WebCallbacks::Focus);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, &WebCallbacks::Focus);
    emscripten_set_webglcontextlost_callback(canvas, nullptr, EM_TRUE,
                                             reinterpret_cast<em_webgl_context_callback>(&WebCallbacks::ContextLost));
    lr_page_sound_on_gesture();
}

// The result returned here says only that the loop started or failed to start. The frame count,
// failure and quit request of the run gather in result_ and go to the log and the page in Finish.
RunResult WebPlatform::Run(World& world, const RunOptions& options)
{
    RunResult result;
    if (!renderer_ && !Open()) {
        result.failed = true;
        return result;
    }
    if (g_page && g_page != this) {
        Log::Error("[Page] the page already runs a game; a second frame loop is not started");
        result.failed = true;
        return result;
    }
    // The pointer, the world and cleared results are in place before any callback is installed,
    // since the callbacks read them.
    g_page = this;
    world_ = &world;
    run_ = options;
    result_ = {};
    times_ = FrameTimes{};
    emscripten_webgl_make_context_current(context_);
    RenderSystem::SetDefaultBackend(renderer_);
    RenderSystem::Of(world).SetBackend(renderer_);
    UiPainter::Of(world).SetCanvas(&renderer_->Canvas());
    cssW_ = cssH_ = ratio_ = 0; // the world learns the size too
    UpdateSize();
    // The visibility event reports only changes, so a page opened in a background tab has to be
    // asked once.
    hidden_ = emscripten_run_script_int("document.hidden ? 1 : 0") != 0;
    // Set before UpdateFocus, which otherwise would leave the world's focus and the sound as if no
    // game were running.
    running_ = true;
    InstallCallbacks();
    UpdateFocus();
    startMs_ = lastFrameMs_ = emscripten_get_now();
    // 0 frames per second: the browser's animation frames (the display's rate, paused while hidden).
    emscripten_set_main_loop_arg(&WebCallbacks::Frame, nullptr, 0, EM_FALSE);
    result.runsOn = true;
    return result;
}

// One turn of the loop: measure the time, follow the canvas size, choose the 3D scale, step and
// present, then decide whether to end.
void WebPlatform::Frame()
{
    if (!running_ || !world_) return;
    const double now = emscripten_get_now();
    const double interval = result_.frames > 0 ? (now - lastFrameMs_) / 1000.0 : 0;
    lastFrameMs_ = now;
    // Only the first frame, which has no interval yet, uses the requested frame time or 1/60 s.
    // Later frames use the measured interval, cut to 0.25 s, so a tab brought back after 10 s
    // moves the world by a quarter second and not by ten.
    float dt = run_.frameTime > 0 && std::isfinite(run_.frameTime) ? run_.frameTime : 1.f / 60.f;
    if (result_.frames > 0) dt = static_cast<float>(std::min(interval, 0.25));
    UpdateSize();
    if (options_.renderScale > 0)
        renderer_->SetSceneScale(options_.renderScale);
    else
        renderer_->SetSceneScale(scale_.Update(interval, 1.0 / 60.0));
    // Whatever the game throws is caught here, because the caller is the browser's loop; the frame
    // is marked as failed and the run ends below.
    try {
        if (run_.beforeFrame) run_.beforeFrame(*world_, result_.frames);
        // What the last frame wrote is in the files now (the game flushes them at its frame's end).
        if (options_.syncDue && options_.syncDue(*world_)) SyncStorage();
        world_->Step(dt);
        renderer_->Present();
    } catch (const std::exception& ex) {
        Log::Errorf("frame {}: uncaught error: {}; stopping the frame loop", result_.frames, ex.what());
        result_.failed = true;
    } catch (...) {
        Log::Errorf("frame {}: uncaught error of unknown type; stopping the frame loop", result_.frames);
        result_.failed = true;
    }
    times_.Add((emscripten_get_now() - now) / 1000.0, 0, interval);
    // A frame that failed is timed but not counted, so the count holds completed frames only.
    if (!result_.failed) ++result_.frames;
    lr_page_frame_started(now, static_cast<int>(result_.frames));
    // A negative maxFrames means no limit.
    if (result_.failed || world_->QuitRequested() || (run_.maxFrames >= 0 && result_.frames >= run_.maxFrames))
        Finish();
}

// Ends the run in a fixed order: stop the frames and the input, silence the sound, log the
// timings, let the game write its data, copy that to the storage, and tell the page last. The
// renderer and the world stay as they are.
void WebPlatform::Finish()
{
    emscripten_cancel_main_loop();
    // From here on input callbacks find no input system, and focus changes no longer reach the
    // world.
    running_ = false;
    lr_page_sound(0); // the world lives on with the page: its music would go on playing
    result_.quitRequested = world_->QuitRequested();
    times_.SetWallSeconds((emscripten_get_now() - startMs_) / 1000.0);
    Log::Infof("[Page] {}x{}: {} frames: {:.2f} ms of work per frame (max {:.2f}), {:.1f} frames per second, frame "
               "interval median {:.2f} ms, p99 {:.2f} ms; 3D views at {:.0f} % of the size",
               renderer_->ScreenWidth(), renderer_->ScreenHeight(), times_.Frames(), times_.MeanWorkMs(),
               times_.MaxWorkMs(), times_.Fps(), times_.IntervalPercentileMs(0.5), times_.IntervalPercentileMs(0.99),
               renderer_->SceneScale() * 100);
    Log::Infof("{} frames run{}", result_.frames, result_.quitRequested ? ", the game quit" : "");
    // What the game still holds in memory is written out, then the data folder goes to the
    // storage before the page shows the end (lr_page_game_ended).
    if (options_.onEnd) {
        // An error while writing must not keep the files already written from the storage, nor the
        // page from learning that the game ended.
        try {
            options_.onEnd();
        } catch (const std::exception& ex) {
            Log::Errorf("[Page] writing the game's data at its end failed: {}", ex.what());
        }
    }
    SyncStorage();
    lr_page_game_ended(result_.failed ? 1 : 0);
}

// Only asks the page: the call returns without waiting for the copy, and does nothing on a page
// that has no lrSyncData hook.
void WebPlatform::SyncStorage() { lr_page_sync_storage(); }
} // namespace engine

// The page's back (history navigation, a phone's back button) is the game's Escape.
extern "C" EMSCRIPTEN_KEEPALIVE void lr_web_back() { engine::WebCallbacks::Back(); }

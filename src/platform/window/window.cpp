// The window front-end: an SDL2 window with an OpenGL 3.3 core context running the engine.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <string>

#include "app/app.h"
#include "platform/engine.h"
#include "platform/scene/errors.h"
#include "platform/scene/scene_manager.h"
#include "platform/trace/probes.h"
#include "platform/window/scene_renderer.h"
#include "platform/window/screenshot.h"
#include "platform/window/ui_layer.h"

namespace hl {

namespace {

constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Longest time step given to the engine: after a stall of 2 s the next frame still advances by
// only 0.1 s.
constexpr double kMaxFrameSeconds = 0.1;
// The "Mouse X" axis reads a tenth of a unit for each pixel the mouse moved this frame.
constexpr float kMouseAxisPerPixel = 0.1f;

// Owns the SDL subsystems, the window and the GL context, released in reverse order.
struct SdlSession {
  // Null or false until that step has succeeded, so the destructor can also clean up a session
  // that was only partly opened.
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool ttf = false;
  ~SdlSession() {
    if (ttf) TTF_Quit();
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    IMG_Quit();
    SDL_Quit();
  }
};

// Removes the console's screenshot command when the window goes.
struct ScreenshotCommand {
  explicit ScreenshotCommand(Probes::Command c) { Probes::get().commands["screenshot"] = std::move(c); }
  ~ScreenshotCommand() { Probes::get().commands.erase("screenshot"); }
};

// Lower-cases SDL's name for the key, so "Left" becomes "left" and "Space" becomes "space", the
// spelling the driving keys are compared with. The cast to unsigned char matters because tolower()
// is undefined for negative values.
std::string key_name(SDL_Keycode key) {
  std::string name = SDL_GetKeyName(key);
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  return name;
}

// Has to list the same keys as apply_driving_keys(); a key missing here would change keys_held
// without updating the driving input.
bool is_driving_key(const std::string& k) {
  return k == "up" || k == "down" || k == "left" || k == "right" || k == "w" || k == "a" || k == "s" || k == "d" ||
         k == "space";
}

// Arrows and WASD hold throttle and steering; they only touch the driving input when one
// of them changes, so on-screen pedals keep control otherwise.
void apply_driving_keys(Input& in) {
  // Either key of a pair counts once, so "up" and "w" together still give 1, while opposite
  // directions cancel: "up" with "s" gives 0.
  auto held = [&](const char* a, const char* b) { return in.key(a) || in.key(b); };
  in.throttle = static_cast<float>(held("up", "w")) - static_cast<float>(held("down", "s"));
  in.steer = static_cast<float>(held("right", "d")) - static_cast<float>(held("left", "a"));
  in.handbrake = in.key("space");
}

// Maps an SDL button to its index in mouse_buttons; -1 marks a button the caller ignores.
int mouse_slot(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}

// Returns nothing when the display, GL, fonts or drawing cannot be set up, which tells the caller
// to run headless. Once the engine is being started the result is an exit code: 0 for a normal
// end, 1 for a content or screenshot failure, 2 for a trace file or scene name that cannot be
// used.
std::optional<int> open_and_run(const AppOptions& o, SdlSession& sdl) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "haulage: no display available (%s); running headless\n", SDL_GetError());
    return std::nullopt;
  }
  // SDL reads these attributes when it creates the window and context, so they have to be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  sdl.window = SDL_CreateWindow("Haulage", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!sdl.window) {
    std::fprintf(stderr, "haulage: cannot open an OpenGL window (%s); running headless\n", SDL_GetError());
    return std::nullopt;
  }
  sdl.context = SDL_GL_CreateContext(sdl.window);
  // Creating the context also makes it current, which epoxy needs to read the version; it reports
  // 3.3 as 33.
  if (!sdl.context || epoxy_gl_version() < 33) {
    std::fprintf(stderr, "haulage: no OpenGL 3.3 core context (%s); running headless\n",
                 sdl.context ? "the driver offers an older version" : SDL_GetError());
    return std::nullopt;
  }
  if (TTF_Init() != 0) {
    std::fprintf(stderr, "haulage: cannot start the font renderer (%s); running headless\n", TTF_GetError());
    return std::nullopt;
  }
  sdl.ttf = true;
  IMG_Init(IMG_INIT_PNG);

  // Both hold GL objects. As locals here they are destroyed before the caller's SdlSession deletes
  // the context.
  SceneRenderer renderer;
  UiLayer ui;
  std::string err = renderer.init();
  if (err.empty()) err = ui.init(kFontFile);
  if (!err.empty()) {
    std::fprintf(stderr, "haulage: the window cannot draw: %s; running headless\n", err.c_str());
    return std::nullopt;
  }

  EngineOptions eo;
  eo.data_dir = o.data_dir;
  eo.save_file = o.save_file;
  eo.headless = false;
  eo.seed = o.seed;
  try {
    Engine engine(eo);
    engine.device.internet_reachable = !o.offline;
    if (!o.trace.empty() && !engine.trace.open_file(o.trace)) {
      std::fprintf(stderr, "haulage: cannot write the trace to '%s'\n", o.trace.c_str());
      return 2;
    }
    // Checked ahead of open_now() so that a mistyped name ends with a clear message and code 2.
    if (!o.scene.empty() && !engine.scenes->index_of(o.scene)) {
      std::fprintf(stderr, "haulage: --scene: there is no scene named '%s'\n", o.scene.c_str());
      return 2;
    }
    engine.scenes->open_now(o.scene.empty() ? engine.scenes->scene_name(0) : o.scene);

    // Size of the drawable in pixels, refreshed by each render() and also used by the mouse
    // mapping and the screenshots.
    int width = 1280, height = 720;
    // Leaves the buffer swap to the loop, so that a screenshot can be taken between drawing and
    // swapping.
    auto render = [&] {
      SDL_GL_GetDrawableSize(sdl.window, &width, &height);
      renderer.draw(engine.world, width, height);
      ui.resize(width, height);
      ui.draw(engine.world);
    };
    // Draws afresh before saving, so the picture shows the engine's state at the time of the
    // command. It captures locals by reference; being declared after them, it is removed before
    // they go.
    ScreenshotCommand command([&](const std::string& file) {
      render();
      return save_screenshot(file, width, height);
    });

    // Matches neither 0 nor 1, so the first frame always sets the swap interval.
    int swap_interval = -1;
    float mouse_dx = 0.0f;
    Uint64 last = SDL_GetPerformanceCounter();
    const double ticks_per_second = static_cast<double>(SDL_GetPerformanceFrequency());
    bool closed = false;
    // Without a frame limit this runs until the window closes or the game asks to quit.
    for (long frame = 0; !closed && !engine.device.quit_requested && (!o.frames || frame < *o.frames); ++frame) {
      SDL_Event e;
      while (SDL_PollEvent(&e)) {
        switch (e.type) {
          // This only leaves the switch; the check after the event loop stops the frame from
          // running.
          case SDL_QUIT: closed = true; break;
          case SDL_KEYDOWN:
          case SDL_KEYUP: {
            // Ignoring repeats keeps a held F11 from toggling again and again.
            if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat) {
              bool full = SDL_GetWindowFlags(sdl.window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
              SDL_SetWindowFullscreen(sdl.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
              break;
            }
            std::string k = key_name(e.key.keysym.sym);
            if (e.type == SDL_KEYDOWN) {
              engine.input.keys_held.insert(k);
            } else {
              engine.input.keys_held.erase(k);
            }
            // Comes after keys_held has changed, since the driving input is worked out from that
            // set.
            if (is_driving_key(k)) apply_driving_keys(engine.input);
            break;
          }
          case SDL_MOUSEBUTTONDOWN:
          case SDL_MOUSEBUTTONUP: {
            int slot = mouse_slot(e.button.button);
            if (slot < 0) break;
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            engine.input.mouse_buttons[slot] = down;
            // Only the left button reaches the widgets; the others just update the input state.
            if (slot != 0) break;
            int ww = 1, wh = 1;
            SDL_GetWindowSize(sdl.window, &ww, &wh);
            // Mouse events come in window units, but the widgets expect drawable pixels. On a
            // high-density display with a 1280 wide window and a 2560 wide drawable, x = 100
            // becomes 200.
            glm::vec2 pixel{e.button.x * static_cast<float>(width) / static_cast<float>(ww),
                            e.button.y * static_cast<float>(height) / static_cast<float>(wh)};
            if (down)
              ui.pointer_down(engine.world, pixel);
            else
              ui.pointer_up(pixel);
            break;
          }
          case SDL_MOUSEMOTION: {
            // Several motion events can arrive in one frame, so they are added up; the sum is
            // cleared once the axis has been set.
            mouse_dx += static_cast<float>(e.motion.xrel);
            int ww = 1, wh = 1;
            SDL_GetWindowSize(sdl.window, &ww, &wh);
            ui.pointer_move({e.motion.x * static_cast<float>(width) / static_cast<float>(ww),
                             e.motion.y * static_cast<float>(height) / static_cast<float>(wh)});
            break;
          }
          default: break;
        }
      }
      if (closed) break;
      // A movement of 30 pixels gives an axis value of 3.
      engine.input.mouse_x = mouse_dx * kMouseAxisPerPixel;
      mouse_dx = 0.0f;

      Uint64 now = SDL_GetPerformanceCounter();
      double dt = std::min(static_cast<double>(now - last) / ticks_per_second, kMaxFrameSeconds);
      last = now;
      engine.run_frame(dt);

      // Read after run_frame(), so a setting changed during the frame takes effect at this frame's
      // swap.
      int wanted = engine.device.vsync_count > 0 ? 1 : 0;
      if (wanted != swap_interval) {
        SDL_GL_SetSwapInterval(wanted);
        swap_interval = wanted;
      }
      render();
      // Frames count from 0, so with a limit of 300 the picture is taken at frame 299. It has to
      // precede the swap, after which the back buffer's contents are undefined.
      if (!o.screenshot.empty() && o.frames && frame + 1 == *o.frames) {
        if (std::string failure = save_screenshot(o.screenshot, width, height); !failure.empty()) {
          std::fprintf(stderr, "haulage: %s\n", failure.c_str());
          return 1;
        }
      }
      SDL_GL_SwapWindow(sdl.window);
      // With vsync off, sleep for the rest of the frame's budget, counted from the start of the
      // frame. At a target of 50 the budget is 0.02 s, so a frame that took 0.005 s waits 15 ms;
      // fractions of a millisecond are dropped.
      if (swap_interval == 0 && engine.device.target_frame_rate > 0) {
        double budget = 1.0 / engine.device.target_frame_rate;
        double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / ticks_per_second;
        if (spent < budget) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000.0));
      }
    }
    return 0;
  } catch (const ContentError& e) {
    std::fprintf(stderr, "haulage: %s\n", e.what());
    return 1;
  }
}

}  // namespace

// A console script runs headless for now, so the window leaves it to that path.
std::optional<int> run_window(const AppOptions& options) {
  if (!options.script.empty()) return std::nullopt;
  // Owned here and not in open_and_run(), so it outlives everything there that uses the GL
  // context.
  SdlSession sdl;
  return open_and_run(options, sdl);
}

}  // namespace hl

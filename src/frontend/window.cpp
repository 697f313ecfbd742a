// The window front-end: an SDL2 window with an OpenGL 3.3 core context running the engine.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "app/app.h"
#include "frontend/event_script.h"
#include "frontend/gl_window.h"
#include "frontend/input_frontend.h"
#include "frontend/scene_renderer.h"
#include "frontend/screenshot.h"
#include "frontend/sound_backend.h"
#include "frontend/ui_layer.h"
#include "platform/engine.h"
#include "platform/scene/errors.h"
#include "platform/scene/scene_manager.h"
#include "platform/trace/probes.h"

namespace hl {

namespace {

constexpr double kMaxFrameSeconds = 0.1;

// Removes the console's screenshot command when the window goes.
struct ScreenshotCommand {
  explicit ScreenshotCommand(Probes::Command c) { Probes::get().commands["screenshot"] = std::move(c); }
  ~ScreenshotCommand() { Probes::get().commands.erase("screenshot"); }
};

std::optional<int> open_and_run(const AppOptions& o, SdlSession& sdl) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "haulage: no display available (%s); running headless\n", SDL_GetError());
    return std::nullopt;
  }
  // Without a display SDL falls back to drawing off-screen, where nobody would see the game;
  // that is only wanted when asked for by name.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) && !(asked && *asked)) {
    std::fprintf(stderr, "haulage: no display available (only the %s video driver); running headless\n", driver);
    return std::nullopt;
  }
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    std::fprintf(stderr, "haulage: game controllers are unavailable (%s)\n", SDL_GetError());
  if (std::string err = open_gl_window(sdl, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI); !err.empty()) {
    std::fprintf(stderr, "haulage: %s; running headless\n", err.c_str());
    return std::nullopt;
  }

  SceneRenderer renderer;
  UiLayer ui;
  std::string err = renderer.init();
  if (err.empty()) err = ui.init(kFontFile);
  if (!err.empty()) {
    std::fprintf(stderr, "haulage: the window cannot draw: %s; running headless\n", err.c_str());
    return std::nullopt;
  }

  try {
    Engine engine(engine_options(o, false));
    SoundBackend sound(engine.options.data_dir);
    if (auto status = start_engine(engine, o)) return *status;

    InputFrontEnd input(engine.input, ui, sdl.window);
    EventScript events;
    if (const char* file = std::getenv("HAULAGE_WINDOW_EVENTS"); file && *file) {
      if (std::string failure = events.load(file); !failure.empty()) {
        std::fprintf(stderr, "haulage: HAULAGE_WINDOW_EVENTS: %s\n", failure.c_str());
        return 2;
      }
    }

    int width = 1280, height = 720;
    auto render = [&] {
      SDL_GL_GetDrawableSize(sdl.window, &width, &height);
      renderer.draw(engine.world, width, height);
      ui.resize(width, height);
      ui.draw(engine.world);
      input.draw_overlay();
    };
    ScreenshotCommand command([&](const std::string& file) {
      render();
      return save_screenshot(file, width, height);
    });

    int swap_interval = -1;
    Uint64 last = SDL_GetPerformanceCounter();
    const double ticks_per_second = static_cast<double>(SDL_GetPerformanceFrequency());
    bool closed = false;
    long frame = 0;
    for (; !closed && !engine.device.quit_requested && (!o.frames || frame < *o.frames); ++frame) {
      if (std::string failure = events.inject(frame, sdl.window); !failure.empty()) {
        std::fprintf(stderr, "haulage: HAULAGE_WINDOW_EVENTS: %s\n", failure.c_str());
        return 2;
      }
      input.begin_frame();
      SDL_Event e;
      while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT)
          closed = true;
        else
          input.handle(e, engine.world);
      }
      if (closed) break;
      input.end_events();

      Uint64 now = SDL_GetPerformanceCounter();
      double dt = std::min(static_cast<double>(now - last) / ticks_per_second, kMaxFrameSeconds);
      last = now;
      engine.run_frame(dt);
      if (std::string failure = events.check(frame, engine.input, engine.world); !failure.empty()) {
        std::fprintf(stderr, "haulage: HAULAGE_WINDOW_EVENTS: %s\n", failure.c_str());
        return 1;
      }
      sound.update(audio());

      int wanted = engine.device.vsync_count > 0 ? 1 : 0;
      if (wanted != swap_interval) {
        SDL_GL_SetSwapInterval(wanted);
        swap_interval = wanted;
      }
      render();
      for (const std::string& file : events.screenshots(frame))
        if (std::string failure = save_screenshot(file, width, height); !failure.empty()) {
          std::fprintf(stderr, "haulage: HAULAGE_WINDOW_EVENTS: %s\n", failure.c_str());
          return 1;
        }
      if (!o.screenshot.empty() && o.frames && frame + 1 == *o.frames) {
        if (std::string failure = save_screenshot(o.screenshot, width, height); !failure.empty()) {
          std::fprintf(stderr, "haulage: %s\n", failure.c_str());
          return 1;
        }
      }
      SDL_GL_SwapWindow(sdl.window);
      if (swap_interval == 0 && engine.device.target_frame_rate > 0) {
        double budget = 1.0 / engine.device.target_frame_rate;
        double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / ticks_per_second;
        if (spent < budget) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000.0));
      }
    }
    // A run that stops early must not pass checks it never reached.
    if (!events.empty() && frame <= events.last_frame()) {
      std::fprintf(stderr, "haulage: HAULAGE_WINDOW_EVENTS: the run ended at frame %ld, before the last step\n", frame);
      return 1;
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
  SdlSession sdl;
  return open_and_run(options, sdl);
}

}  // namespace hl

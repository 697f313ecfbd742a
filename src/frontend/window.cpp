// The window front-end: an SDL2 window with an OpenGL 3.3 core context running the engine.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "app/app.h"
#include "app/console/runner.h"
#include "app/console/script.h"
#include "core/keys.h"
#include "frontend/event_script.h"
#include "frontend/gl_window.h"
#include "frontend/input_frontend.h"
#include "frontend/quality_default.h"
#include "frontend/scene_renderer.h"
#include "frontend/screenshot.h"
#include "frontend/session_recorder.h"
#include "frontend/sound_backend.h"
#include "frontend/ui_layer.h"
#include "platform/audio/audio.h"
#include "platform/engine.h"
#include "platform/scene/scene_manager.h"
#include "platform/store/store.h"

namespace hl {

namespace {

constexpr double kMaxFrameSeconds = 0.1;

// A script played in the window: each frame is the fixed step the script asks for; the
// player's input is not read, so the run is the headless one. Frames are drawn while there is
// time to show them: at the pace of real time every frame, unless drawing falls behind; with
// `fast` as soon as each is ready, but no more of the run goes on drawing than a fifth, so
// that a long wait under a software renderer takes seconds, not an hour. Screenshots are
// always drawn from the frame just run. The panel keys act as the player's would, on the
// controls panel drawn over the frame and on the UI scale.
class WindowHost : public console::Host {
 public:
  using Clock = std::chrono::steady_clock;

  WindowHost(Engine& engine, SdlSession& sdl, SceneRenderer& renderer, UiLayer& ui, bool fast, bool writes_controls)
      : engine_(engine),
        sdl_(sdl),
        renderer_(renderer),
        ui_(ui),
        fast_(fast),
        sound_(engine.options.data_dir),
        input_(engine.input, engine.driving, ui, sdl.window, writes_controls) {
    // The host paces the frames, not the display's refresh.
    SDL_GL_SetSwapInterval(0);
    due_ = drawn_ = Clock::now();
  }

  bool frame(double real_dt, std::string& stopped) override {
    SDL_Event e;
    while (SDL_PollEvent(&e))
      if (e.type == SDL_QUIT) {
        stopped = "the window was closed before the script ended";
        return false;
      }
    engine_.run_frame(real_dt);
    sound_.update(audio());
    const auto step = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(real_dt));
    due_ += step;
    const auto now = Clock::now();
    if (fast_) {
      if (now - drawn_ >= std::max<Clock::duration>(kShowEvery, 4 * draw_cost_)) show();
      return true;
    }
    // Behind by more than a frame: skip drawing this one; far behind (a stall, a debugger):
    // go on from now instead of racing to catch up.
    if (now > due_ + step) {
      if (now - due_ > kMaxBehind) due_ = now;
      return true;
    }
    show();
    std::this_thread::sleep_until(due_);
    return true;
  }

  std::string screenshot(const std::string& file) override {
    // The back buffer holds nothing once swapped: the frame is drawn again.
    render();
    return save_screenshot(file, width_, height_);
  }

  bool panel_key(const std::string& key, bool down) override { return input_.panel_key(key, down); }

 private:
  static constexpr auto kShowEvery = std::chrono::microseconds(16667);
  static constexpr auto kMaxBehind = std::chrono::milliseconds(250);

  void render() {
    SDL_GL_GetDrawableSize(sdl_.window, &width_, &height_);
    ui_.resize(width_, height_);
    renderer_.draw(engine_.world, width_, height_, ui_.backdrop(engine_.world));
    ui_.draw(engine_.world);
    input_.draw_overlay();
  }

  void show() {
    const auto start = Clock::now();
    render();
    SDL_GL_SwapWindow(sdl_.window);
    drawn_ = Clock::now();
    draw_cost_ = drawn_ - start;
  }

  Engine& engine_;
  SdlSession& sdl_;
  SceneRenderer& renderer_;
  UiLayer& ui_;
  bool fast_;
  SoundBackend sound_;
  InputFrontEnd input_;
  Clock::time_point due_, drawn_;
  Clock::duration draw_cost_{};
  int width_ = 1280, height_ = 720;
};

int play_script(const AppOptions& o, const std::vector<console::Command>& script, SdlSession& sdl,
                SceneRenderer& renderer, UiLayer& ui) {
  // The same stand-in services as a headless run (adverts, web pages), so that the trace is
  // the headless one.
  std::size_t launch_store = 0;
  return run_engine(
      o, true,
      [&](Engine& engine) {
        WindowHost host(engine, sdl, renderer, ui, o.fast, saves_in_players_folder(o));
        host.output_folder = o.out_dir;
        return console::run_script(engine, host, script, o.script, o.fps, true, launch_store);
      },
      [&](Engine& engine) -> std::optional<int> {
        launch_store = console::apply_launch_store(engine, script);
        return std::nullopt;
      });
}

std::optional<int> open_and_run(const AppOptions& o, const std::vector<console::Command>* script, SdlSession& sdl,
                                std::string& why) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) {
    why = std::string("no display available: ") + SDL_GetError();
    return std::nullopt;
  }
  // Without a display SDL falls back to drawing off-screen, where nobody would see the game;
  // that is only wanted when asked for by name.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) && !(asked && *asked)) {
    why = std::string("no display available: only the ") + driver + " video driver";
    return std::nullopt;
  }
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    std::fprintf(stderr, "haulage: game controllers are unavailable (%s)\n", SDL_GetError());
  if (std::string err = open_gl_window(sdl, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI); !err.empty()) {
    why = err;
    return std::nullopt;
  }

  SceneRenderer renderer;
  UiLayer ui;
  std::string err = renderer.init();
  if (err.empty()) err = ui.init(kFontFile);
  if (!err.empty()) {
    why = "the window cannot draw: " + err;
    return std::nullopt;
  }
  if (script) return play_script(o, *script, sdl, renderer, ui);

  std::optional<SessionRecorder> recorder;
  // The layer outlives this run: it must not call into the recorder once that is gone.
  struct Unhook {
    UiLayer& ui;
    ~Unhook() { ui.on_touch = nullptr; }
  } unhook{ui};
  // A player who never chose a quality starts at what this machine's driver can hold, saved as
  // if chosen: from then on the boot, the warm-up, the menu and the settings read the one key.
  // A condition of the launch, like a script's launch keys, not an event of play: written to the
  // store untraced, before the recording starts, so that a recorded session replays the same.
  const auto* renderer_name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const std::string gl_renderer = renderer_name ? renderer_name : "";
  auto before_first_scene = [&](Engine& engine) -> std::optional<int> {
    if (!engine.store->has_key(haulage::key::quality_index))
      engine.store->set_int(haulage::key::quality_index, default_quality(gl_renderer));
    if (o.record.empty()) return std::nullopt;
    recorder.emplace(o.record);
    if (!recorder->error().empty()) {
      std::fprintf(stderr, "haulage: --record: %s\n", recorder->error().c_str());
      return 2;
    }
    recorder->begin(o, *engine.store);
    ui.on_touch = [&](UiLayer::Touch what, const Widget& w) { recorder->touched(what, w); };
    return std::nullopt;
  };

  return run_engine(
      o, false,
      [&](Engine& engine) {
        SoundBackend sound(engine.options.data_dir);
        InputFrontEnd input(engine.input, engine.driving, ui, sdl.window);
        if (recorder) input.on_key = [&](const std::string& key, bool down) { recorder->key(key, down); };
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
          ui.resize(width, height);
          renderer.draw(engine.world, width, height, ui.backdrop(engine.world));
          ui.draw(engine.world);
          input.draw_overlay();
        };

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
          // Synthetic input is timed in frames: each of its frames is one fixed step unless it says
          // how long it lasts, so what it presses and checks meets the same game state however
          // loaded the machine is.
          if (!events.empty()) dt = 1.0 / o.fps;
          if (double passed = events.passed_seconds(frame); passed > 0) dt = passed;
          last = now;
          // In step with the sound, each frame runs one audio buffer's length of time.
          if (sound.step_seconds() > 0) dt = sound.step_seconds();
          if (std::string failure = events.act(frame, engine.world, engine.clock); !failure.empty()) {
            std::fprintf(stderr, "haulage: HAULAGE_WINDOW_EVENTS: %s\n", failure.c_str());
            return 2;
          }
          if (recorder) recorder->before_frame(engine.input);
          engine.run_frame(dt);
          if (recorder) recorder->after_frame(dt, engine.input);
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
        if (recorder)
          if (std::string failure = recorder->finish(); !failure.empty()) {
            std::fprintf(stderr, "haulage: --record: %s\n", failure.c_str());
            return 1;
          }
        // A run that stops early must not pass checks it never reached.
        if (!events.empty() && frame <= events.last_frame()) {
          std::fprintf(stderr, "haulage: HAULAGE_WINDOW_EVENTS: the run ended at frame %ld, before the last step\n",
                       frame);
          return 1;
        }
        return 0;
      },
      before_first_scene);
}

}  // namespace

void show_message_window(const std::string& title, const std::string& text) {
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), nullptr);
}

std::optional<int> run_window(const AppOptions& options, const std::vector<console::Command>* script,
                              std::string& why) {
  SdlSession sdl;
  return open_and_run(options, script, sdl, why);
}

}  // namespace hl

#include "app/app.h"

#include <cstdio>

#include "app/console/runner.h"
#include "app/console/script.h"
#include "app/level_check.h"
#include "app/view_check.h"
#include "core/keys.h"
#include "menu/main_menu.h"
#include "platform/engine.h"
#include "platform/scene/errors.h"
#include "platform/scene/scene_manager.h"
#include "platform/store/prefs.h"
#include "platform/store/save_lock.h"

namespace hl {

namespace {
// About three hours of ordinary play.
constexpr std::size_t kPlayTraceEvents = 10000;
}  // namespace

// Builds without the window front-end say so and run headless instead.
__attribute__((weak)) std::optional<int> run_window(const AppOptions&, const std::vector<console::Command>*,
                                                    std::string& why) {
  why = "this build has no window";
  return std::nullopt;
}

EngineOptions engine_options(const AppOptions& o, bool headless) {
  EngineOptions eo;
  eo.data_dir = o.data_dir;
  eo.save_file = o.save_file;
  eo.headless = headless;
  eo.seed = o.seed;
  return eo;
}

std::optional<int> start_engine(Engine& engine, const AppOptions& o,
                                const std::function<std::optional<int>()>& before_first_scene) {
  engine.device.internet_reachable = !o.offline;
  if (!o.trace.empty() && !engine.trace.open_file(o.trace)) {
    std::fprintf(stderr, "haulage: cannot write the trace to '%s'\n", o.trace.c_str());
    return 2;
  }
  // A script reads the whole trace back and --trace asks for all of it; plain play keeps
  // only the recent events, so an evening of play costs no memory.
  if (o.trace.empty() && o.script.empty()) engine.trace.keep_last(kPlayTraceEvents);
  if (!o.scene.empty() && !engine.scenes->index_of(o.scene)) {
    std::fprintf(stderr, "haulage: --scene: there is no scene named '%s'\n", o.scene.c_str());
    return 2;
  }
  if (before_first_scene)
    if (auto status = before_first_scene()) return status;
  // The saved graphics quality holds from the first frame drawn, whichever scene opens first:
  // the menu applies it again only once its first frame is on the screen.
  engine.device.quality_level = engine.prefs->get_int(haulage::key::quality_index);
  engine.scenes->open_now(o.scene.empty() ? engine.scenes->scene_name(0) : o.scene);
  return std::nullopt;
}

int run_engine(const AppOptions& o, bool headless, const std::function<int(Engine&)>& run,
               const std::function<std::optional<int>(Engine&)>& before_first_scene) {
  try {
    Engine engine(engine_options(o, headless));
    std::function<std::optional<int>()> before;
    if (before_first_scene) before = [&] { return before_first_scene(engine); };
    if (auto status = start_engine(engine, o, before)) return *status;
    return run(engine);
  } catch (const ContentError& e) {
    std::fprintf(stderr, "haulage: %s\n", e.what());
    return 1;
  }
}

__attribute__((weak)) void show_message_window(const std::string&, const std::string&) {}

__attribute__((weak)) std::unique_ptr<OffscreenCanvas> open_offscreen_canvas(std::string& error) {
  error = "this build has no window code to draw a screenshot with";
  return nullptr;
}

namespace {

// Reads and parses the script; the exit status when it cannot be run.
std::optional<int> load_commands(const std::string& file, std::optional<std::vector<console::Command>>& commands) {
  auto parsed = console::load_script(file);
  if (!parsed) {
    std::fprintf(stderr, "%s\n", console::to_string(parsed.error()).c_str());
    std::printf("expectations: 0 passed, 0 failed\n");
    return 2;
  }
  commands = std::move(parsed.value());
  return std::nullopt;
}

int run_headless(const AppOptions& o, const std::optional<std::vector<console::Command>>& commands) {
  std::size_t launch_store = 0;
  auto launch = [&](Engine& engine) -> std::optional<int> {
    if (commands) launch_store = console::apply_launch_store(engine, *commands);
    return std::nullopt;
  };
  return run_engine(
      o, true,
      [&](Engine& engine) {
        console::HeadlessHost host(engine);
        host.output_folder = o.out_dir;
        if (commands) return console::run_script(engine, host, *commands, o.script, o.fps, true, launch_store);
        double dt = 1.0 / o.fps;
        for (long frame = 0; !engine.device.quit_requested && (!o.frames || frame < *o.frames); ++frame)
          engine.run_frame(dt);
        if (!o.screenshot.empty())
          if (std::string err = host.screenshot(o.screenshot); !err.empty()) {
            std::fprintf(stderr, "haulage: --screenshot: %s\n", err.c_str());
            return 1;
          }
        return 0;
      },
      launch);
}

// The demo tells its outcome as a sentence rather than a test's closing line.
int run_demo(const AppOptions& o, const std::vector<console::Command>& commands) {
  return run_engine(o, true, [&](Engine& engine) {
    console::HeadlessHost host(engine);
    host.output_folder = o.out_dir;
    int status = console::run_script(engine, host, commands, o.script, o.fps, false);
    std::string level = std::to_string(std::max(MainMenu::levelNo, 1));
    if (status == 0)
      std::printf("haulage: the demo drove level %s to its finish\n", level.c_str());
    else
      std::printf("haulage: the demo did not reach the finish of level %s\n", level.c_str());
    return status;
  });
}

// Plays the bundled demo, when the data has one, on a store in memory so that the player's save
// is left alone, after telling why in one line.
std::optional<int> play_demo_instead(AppOptions& options, const std::string& why) {
  std::filesystem::path demo = options.data_dir / "demo.hscript";
  if (!std::filesystem::exists(demo)) return std::nullopt;
  std::fprintf(stderr, "haulage: %s; playing its demo headless instead\n", why.c_str());
  options.script = demo.string();
  options.save_file.clear();
  std::optional<std::vector<console::Command>> commands;
  if (auto status = load_commands(options.script, commands)) return *status;
  return run_demo(options, *commands);
}

// Said once on the terminal, and in a window for a player who started the game from a menu or
// by a double click and sees no terminal.
int save_in_use(const AppOptions& o, const SaveLock& lock) {
  std::string line = "the game is already running with the save " + o.save_file.string();
  if (lock.holder() > 0) line += " (process " + std::to_string(lock.holder()) + ")";
  std::fprintf(stderr, "haulage: %s\n", line.c_str());
  if (!o.headless) {
    show_message_window("Haulage is already running",
                        "Haulage is already running with this save:\n" + o.save_file.string() +
                            "\n\nSwitch to its window, or close it before starting the game again.");
  }
  return kExitSaveInUse;
}

}  // namespace

int app_main(int argc, char** argv) {
  AppOptions options;
  if (auto status = parse_command_line(argc, argv, options)) return *status;
  if (options.check_levels) return check_levels(options);
  if (options.check_views) return check_views(options);
  // Held until the process ends, before any window opens: each copy of the game writes the
  // values it holds in memory, so two on one save would undo each other's progress.
  std::optional<SaveLock> lock;
  if (!options.save_file.empty()) {
    lock.emplace(options.save_file);
    if (lock->outcome() == SaveLock::Outcome::busy) return save_in_use(options, *lock);
  }
  std::optional<std::vector<console::Command>> commands;
  if (!options.script.empty())
    if (auto status = load_commands(options.script, commands)) return *status;
  if (!options.headless) {
    std::string why;
    if (auto status = run_window(options, commands ? &*commands : nullptr, why)) return *status;
    if (!options.record.empty()) {
      std::fprintf(stderr, "haulage: --record needs the window, and none could be opened\n");
      return 2;
    }
    if (options.script.empty())
      if (auto status = play_demo_instead(options, "the game needs a display and cannot open one (" + why + ")"))
        return *status;
    std::fprintf(stderr, "haulage: %s; running headless\n", why.c_str());
  } else if (options.script.empty() && !options.frames && options.scene.empty()) {
    // Nothing would end the run and nothing would show: a first try of --headless sees the demo.
    if (auto status = play_demo_instead(options, "--headless without --script or --frames would run the menu forever"))
      return *status;
  }
  if (!commands && !options.script.empty())
    if (auto status = load_commands(options.script, commands)) return *status;
  return run_headless(options, commands);
}

}  // namespace hl

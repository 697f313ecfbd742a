// The frames a player sees while a scene loads: from the level button's press in the menu,
// through the loading bar, to the tenth frame of the driving scene (level 8, and level 20 with
// the most objects); and from the menu's loading screen to the tenth frame of the menu. Every
// frame is timed whole: the engine frame and, in the window, the scene, the widgets and
// glFinish. Reports the longest frame and the 99th percentile over every iteration's frames, and
// the longest of the opened scene's own frames (the first of them included).
// BM_FirstLaunchWindow times a launch as the player meets it: from the boot scene through the
// splash and the menu's loading screen to the menu, and on to a level, with Mesa's shader cache
// empty (a first launch) or holding what one launch before compiled; it reports the longest
// frame after the first.
// The window benchmarks need a display; under Xvfb with Mesa's software renderer on two cores:
//   DISPLAY=:82 LIBGL_ALWAYS_SOFTWARE=1 taskset -c 2-3 build/bench/haulage_bench --benchmark_filter=LoadFrames
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/keys.h"
#include "menu/main_menu.h"
#include "platform/engine.h"
#include "platform/scene/scene_manager.h"
#include "platform/store/prefs.h"

#ifdef HAULAGE_HAS_WINDOW
#include <epoxy/gl.h>

#include "frontend/scene_renderer.h"
#include "frontend/ui_layer.h"
#include "hidden_window.h"
#endif

namespace {

constexpr double kLoadFrame = 1.0 / 60;
constexpr int kOpenedFrames = 10;
constexpr int kMostFrames = 2000;

// Every frame's time, and the longest of the opened scene's.
struct Times {
  std::vector<double> ms;
  double opened_max = 0.0;
};

// Runs timed frames until `scene` has run kOpenedFrames of them.
void time_until_open(hl::Engine& e, const std::string& scene, const std::function<void()>& frame, Times& t) {
  int opened = 0;
  for (int n = 0; opened < kOpenedFrames && n < kMostFrames; ++n) {
    const auto start = std::chrono::steady_clock::now();
    frame();
    t.ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    if (e.scenes->active_name() != scene) continue;
    ++opened;
    t.opened_max = std::max(t.opened_max, t.ms.back());
  }
}

void report(benchmark::State& state, Times& t) {
  std::vector<double>& ms = t.ms;
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  state.counters["opened_max_ms"] = t.opened_max;
  state.counters["max_ms"] = ms.back();
  state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
  state.counters["p50_ms"] = ms[ms.size() / 2];
  state.counters["frames"] = static_cast<double>(ms.size());
}

// The menu settled, then the button of `level` pressed in parking mode.
void press_level(hl::Engine& e, int level, const std::function<void()>& frame) {
  e.prefs->set_int(haulage::key::levels, 20);
  e.scenes->open_now("MainMenu");
  for (int i = 0; i < 60; ++i) frame();
  MainMenu::myMode = MainMenu::mode::parking;
  e.world.find<MainMenu>()->MenuSelection("level" + std::to_string(level));
}

// Times the frames of a load: level 0 the menu's from its loading screen, else that level's from
// its button.
void time_load(hl::Engine& e, int level, const std::function<void()>& frame, Times& t) {
  // As at launch, the saved quality holds from the first frame.
  e.device.quality_level = e.prefs->get_int(haulage::key::quality_index);
  if (level == 0) {
    e.scenes->open_now("MenuLoading");
    time_until_open(e, "MainMenu", frame, t);
  } else {
    press_level(e, level, frame);
    time_until_open(e, "GamePlay", frame, t);
  }
}

const hl::EngineOptions kLoadFramesOptions{HAULAGE_BENCH_DATA, "", true, 1};

void BM_LoadFramesHeadless(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  Times ms;
  for (auto _ : state) {
    hl::Engine e(kLoadFramesOptions);
    auto frame = [&] { e.run_frame(kLoadFrame); };
    time_load(e, level, frame, ms);
  }
  MainMenu::levelNo = 0;
  report(state, ms);
}
// Level 0: the menu's load.
BENCHMARK(BM_LoadFramesHeadless)
    ->ArgName("level")
    ->Arg(0)
    ->Arg(8)
    ->Arg(20)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

#ifdef HAULAGE_HAS_WINDOW
void BM_LoadFramesWindow(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  Times ms;
  hl::bench::in_hidden_window(state, [&] {
    for (auto _ : state) {
      hl::Engine e(kLoadFramesOptions);
      // A new renderer each time, as in a new session: nothing of the last load is cached.
      hl::SceneRenderer renderer;
      hl::UiLayer ui;
      if (!hl::bench::ready_to_draw(state, renderer, ui)) return;
      auto frame = [&] {
        e.run_frame(kLoadFrame);
        renderer.draw(e.world, hl::bench::kWidth, hl::bench::kHeight);
        ui.draw(e.world);
        glFinish();
      };
      time_load(e, level, frame, ms);
    }
  });
  MainMenu::levelNo = 0;
  report(state, ms);
}
BENCHMARK(BM_LoadFramesWindow)->ArgName("level")->Arg(0)->Arg(8)->Arg(20)->Iterations(3)->Unit(benchmark::kMillisecond);

// One launch in a window of its own (Mesa opens its shader cache with the display): the boot
// scene until the menu has run a second, then, past level 0, `level`'s button until it has run
// kOpenedFrames. Frame times go to `t` when given.
void launch(benchmark::State& state, int level, int quality, Times* t) {
  hl::bench::in_hidden_window(state, [&] {
    hl::Engine e(kOptions);
    hl::SceneRenderer renderer;
    hl::UiLayer ui;
    if (!hl::bench::ready_to_draw(state, renderer, ui)) return;
    e.prefs->set_int(haulage::key::levels, 20);
    e.prefs->set_int(haulage::key::quality_index, quality);
    e.device.quality_level = quality;
    auto frame = [&] {
      const auto start = std::chrono::steady_clock::now();
      e.run_frame(kFrame);
      renderer.draw(e.world, hl::bench::kWidth, hl::bench::kHeight);
      ui.draw(e.world);
      glFinish();
      if (t)
        t->ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    };
    e.scenes->open_now("Boot");
    for (int n = 0, in_menu = 0; in_menu < 60 && n < 10 * kMostFrames; ++n) {
      frame();
      if (e.scenes->active_name() == "MainMenu") ++in_menu;
    }
    if (level == 0) return;
    MainMenu::myMode = MainMenu::mode::parking;
    e.world.find<MainMenu>()->MenuSelection("level" + std::to_string(level));
    for (int n = 0, opened = 0; opened < kOpenedFrames && n < kMostFrames; ++n) {
      frame();
      if (e.scenes->active_name() == "GamePlay") ++opened;
    }
  });
  MainMenu::levelNo = 0;
}

void BM_FirstLaunchWindow(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  const bool cold = state.range(1) == 0;
  const int quality = static_cast<int>(state.range(2));
  Times t;
  int launches = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::filesystem::path cache =
        std::filesystem::temp_directory_path() /
        ("haulage-bench-shaders-" + std::to_string(getpid()) + "-" + std::to_string(launches++));
    std::filesystem::remove_all(cache);
    setenv("MESA_SHADER_CACHE_DIR", cache.c_str(), 1);
    if (!cold) launch(state, level, quality, nullptr);
    state.ResumeTiming();
    Times one;
    launch(state, level, quality, &one);
    // The first frame, before anything is shown, is not a stall a player sees.
    if (!one.ms.empty()) t.ms.insert(t.ms.end(), one.ms.begin() + 1, one.ms.end());
    std::filesystem::remove_all(cache);
  }
  unsetenv("MESA_SHADER_CACHE_DIR");
  report(state, t);
  state.counters.erase("opened_max_ms");
}
// Levels 0 (the menu), 1, 8 and 20, each from an empty shader cache (0) and a filled one (1), at
// the low quality a software renderer starts at and at high.
BENCHMARK(BM_FirstLaunchWindow)
    ->ArgNames({"level", "cache", "quality"})
    ->ArgsProduct({{0, 1, 8, 20}, {0, 1}, {0, 2}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
#endif

}  // namespace

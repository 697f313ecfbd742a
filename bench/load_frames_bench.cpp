// The frames a player sees while a scene loads: from the level button's press in the menu,
// through the loading bar, to the tenth frame of the driving scene (level 8, and level 20 with
// the most objects); and from the menu's loading screen to the tenth frame of the menu. Every
// frame is timed whole: the engine frame and, in the window, the scene, the widgets and
// glFinish. Reports the longest frame and the 99th percentile over every iteration's frames, and
// the longest of the opened scene's own frames (the first of them included).
// The window benchmarks need a display; under Xvfb with Mesa's software renderer on two cores:
//   DISPLAY=:82 LIBGL_ALWAYS_SOFTWARE=1 taskset -c 2-3 build/bench/haulage_bench --benchmark_filter=LoadFrames
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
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

constexpr double kFrame = 1.0 / 60;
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

const hl::EngineOptions kOptions{HAULAGE_BENCH_DATA, "", true, 1};

void BM_LoadFramesHeadless(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  Times ms;
  for (auto _ : state) {
    hl::Engine e(kOptions);
    auto frame = [&] { e.run_frame(kFrame); };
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
      hl::Engine e(kOptions);
      // A new renderer each time, as in a new session: nothing of the last load is cached.
      hl::SceneRenderer renderer;
      hl::UiLayer ui;
      if (!hl::bench::ready_to_draw(state, renderer, ui)) return;
      auto frame = [&] {
        e.run_frame(kFrame);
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
#endif

}  // namespace

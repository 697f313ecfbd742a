// The window's drawing: a level from the driving camera, scene and widgets, at each quality
// level (0 low, 1 medium, 2 high), level 8 and level 20, the longest parking run; the main menu
// with its dance show behind the first screen; and the first frame of each menu panel after the
// menu loads, the frame a player sees stall. Needs a display; on CI
// run it under Xvfb with Mesa's software renderer, e.g. on two cores:
//   xvfb-run -s "-screen 0 1280x720x24" env LIBGL_ALWAYS_SOFTWARE=1 taskset -c 0,1
//     build/bench/haulage_bench --benchmark_filter=Render
#ifdef HAULAGE_HAS_WINDOW
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "frontend/scene_renderer.h"
#include "frontend/ui_layer.h"
#include "hidden_window.h"
#include "menu/main_menu.h"
#include "platform/engine.h"
#include "platform/scene/object.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/world.h"
#include "platform/ui/widgets.h"

namespace {

using hl::bench::in_hidden_window;
using hl::bench::kHeight;
using hl::bench::kWidth;

// The start panel's button of a level, pressed as a finger would; false when there is none to press.
bool press_start(hl::World& world) {
  for (hl::Button* b : world.find_all<hl::Button>()) {
    const hl::SceneObject& o = b->scene_object();
    if (o.name() != "Start" || !o.parent() || o.parent()->name() != "StartPanel" || !b->accepts_input()) continue;
    b->press();
    b->release();
    b->click();
    return true;
  }
  return false;
}

// Draws `scene` after `warmup` frames at a quality level (level `level` in the driving scene) and
// reports the draw times; with `start`, past the level's start panel, 2 s into the drive. With
// `widgets_only` the times are the widget layer's alone on the main thread, the world drawn and
// finished before each. With `towed`, the trailer of that name is shown (it couples to the
// truck) before the drive.
void measure(benchmark::State& state, const char* scene, int level, int warmup, int quality, bool start = false,
             bool widgets_only = false, const char* towed = nullptr) {
  in_hidden_window(state, [&] {
    hl::Engine engine(hl::EngineOptions{HAULAGE_BENCH_DATA, "", true, 1});
    MainMenu::levelNo = level;
    engine.scenes->open_now(scene);
    for (int frame = 0; frame < warmup; ++frame) engine.run_frame(1.0 / 60);
    if (start) {
      if (!press_start(engine.world)) {
        state.SkipWithError("the level shows no start panel");
        return;
      }
      if (towed) {
        hl::SceneObject* trailer = engine.world.find_by_name(towed);
        if (!trailer) {
          state.SkipWithError("the level has no such trailer");
          return;
        }
        trailer->set_active(true);
      }
      for (int frame = 0; frame < 120; ++frame) engine.run_frame(1.0 / 60);
    }
    engine.device.quality_level = quality;
    hl::SceneRenderer renderer;
    hl::UiLayer ui;
    if (!hl::bench::ready_to_draw(state, renderer, ui)) return;
    for (int i = 0; i < 10; ++i) renderer.draw(engine.world, kWidth, kHeight);  // meshes and textures uploaded
    glFinish();
    std::vector<double> ms;
    for (auto _ : state) {
      if (widgets_only) {
        renderer.draw(engine.world, kWidth, kHeight);
        glFinish();
        const auto start = std::chrono::steady_clock::now();
        ui.backdrop(engine.world);
        ui.draw(engine.world);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        glFinish();
        continue;
      }
      const auto start = std::chrono::steady_clock::now();
      renderer.draw(engine.world, kWidth, kHeight, ui.backdrop(engine.world));
      ui.draw(engine.world);
      glFinish();
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    state.counters["p50_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    state.counters["max_ms"] = ms.back();
    MainMenu::levelNo = 0;
  });
}

void BM_RenderLevel(benchmark::State& state) {
  // Past the intro, with the truck on the road and the driving camera behind it, the start panel up.
  measure(state, "GamePlay", static_cast<int>(state.range(0)), 600, static_cast<int>(state.range(1)));
}
BENCHMARK(BM_RenderLevel)
    ->ArgNames({"level", "quality"})
    ->ArgsProduct({{8, 20}, {0, 1, 2}})
    ->Iterations(200)
    ->Unit(benchmark::kMillisecond);

// The same once the start panel is closed: the driving screen's own controls over the road.
void BM_RenderLevelDriving(benchmark::State& state) {
  measure(state, "GamePlay", static_cast<int>(state.range(0)), 600, static_cast<int>(state.range(1)), true);
}
BENCHMARK(BM_RenderLevelDriving)
    ->ArgNames({"level", "quality"})
    ->ArgsProduct({{8, 20}, {0, 1, 2}})
    ->Iterations(200)
    ->Unit(benchmark::kMillisecond);

// Level 11 driving with its white box trailer towed behind the truck, the trailer and its
// tyres in view.
void BM_RenderLevelTowing(benchmark::State& state) {
  measure(state, "GamePlay", 11, 600, static_cast<int>(state.range(0)), true, false, "T0White");
}
BENCHMARK(BM_RenderLevelTowing)->ArgName("quality")->DenseRange(0, 2)->Iterations(200)->Unit(benchmark::kMillisecond);

// The menu's first screen, 3 s into the show: the first truck dancing under its spot light. The
// menu draws at the quality of the settings, low unless the player chose otherwise.
void BM_RenderMenuShow(benchmark::State& state) {
  measure(state, "MainMenu", 0, 180, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_RenderMenuShow)->ArgName("quality")->DenseRange(0, 2)->Iterations(200)->Unit(benchmark::kMillisecond);

// The widget layer's own cost on the main thread, which runs beside the physics: the driving
// screen's controls over level 20, the largest world it walks, and the menu's first screen.
void BM_RenderWidgets(benchmark::State& state) {
  if (state.range(0) == 0)
    measure(state, "GamePlay", 20, 600, 0, true, true);
  else
    measure(state, "MainMenu", 0, 180, 0, false, true);
}
BENCHMARK(BM_RenderWidgets)->ArgName("menu")->DenseRange(0, 1)->Iterations(500)->Unit(benchmark::kMicrosecond);

// Each iteration loads the menu afresh and opens its panels one after another; every panel's
// first frame (the command, the engine frame, the scene and the widgets) is timed.
void BM_MenuPanelFirstFrames(benchmark::State& state) {
  in_hidden_window(state, [&] {
    const char* commands[] = {"play", "parking", "backfromlevel", "backfromselection", "setting", "cont", "exit", "no"};
    std::vector<double> ms, steady;
    for (auto _ : state) {
      state.PauseTiming();
      {
        hl::Engine engine(hl::EngineOptions{HAULAGE_BENCH_DATA, "", true, 1});
        engine.scenes->open_now("MainMenu");
        hl::SceneRenderer renderer;
        hl::UiLayer ui;
        if (!hl::bench::ready_to_draw(state, renderer, ui)) break;
        // The loading frames: the scene is built and drawn once behind the loading screen.
        for (int frame = 0; frame < 3; ++frame) {
          engine.run_frame(1.0 / 60);
          renderer.draw(engine.world, kWidth, kHeight, ui.backdrop(engine.world));
          ui.draw(engine.world);
        }
        glFinish();
        MainMenu& menu = *engine.world.find<MainMenu>();
        state.ResumeTiming();
        for (const char* command : commands) {
          const auto start = std::chrono::steady_clock::now();
          menu.MenuSelection(command);
          engine.run_frame(1.0 / 60);
          renderer.draw(engine.world, kWidth, kHeight, ui.backdrop(engine.world));
          ui.draw(engine.world);
          glFinish();
          ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        state.PauseTiming();
        // The same panels' frames once shown: what a frame costs without anything new in it.
        for (const char* command : commands) {
          menu.MenuSelection(command);
          const auto start = std::chrono::steady_clock::now();
          engine.run_frame(1.0 / 60);
          renderer.draw(engine.world, kWidth, kHeight, ui.backdrop(engine.world));
          ui.draw(engine.world);
          glFinish();
          steady.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
      }
      state.ResumeTiming();
    }
    if (!ms.empty()) {
      std::sort(ms.begin(), ms.end());
      state.counters["p50_ms"] = ms[ms.size() / 2];
      state.counters["max_ms"] = ms.back();
      std::sort(steady.begin(), steady.end());
      state.counters["steady_p50_ms"] = steady[steady.size() / 2];
    }
  });
}
BENCHMARK(BM_MenuPanelFirstFrames)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
#endif

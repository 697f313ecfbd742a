// The ghost's costs: recording the truck and trailer in a driving frame, and drawing the ghost
// truck and trailer ahead of the player. The drawing needs a display; on CI run it under Xvfb
// with Mesa's software renderer on two cores:
//   xvfb-run -s "-screen 0 1280x720x24" env LIBGL_ALWAYS_SOFTWARE=1 taskset -c 0,1
//     build/bench/haulage_bench --benchmark_filter=Ghost
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "driving/ghost_run.h"
#include "driving/timer_test.h"
#include "driving/truck_load.h"
#include "menu/main_menu.h"
#include "platform/engine.h"
#include "platform/scene/object.h"
#include "platform/scene/scene_manager.h"
#include "platform/vehicle/trailer.h"
#include "platform/vehicle/vehicle_controller.h"
#ifdef HAULAGE_HAS_WINDOW
#include <epoxy/gl.h>

#include "frontend/scene_renderer.h"
#include "frontend/ui_layer.h"
#include "hidden_window.h"
#endif

namespace {

const hl::EngineOptions kGhostOptions{HAULAGE_BENCH_DATA, "", true, 1};
constexpr int kLevel = 11;

// Level 11's driving scene with the truck handed over and the level's white box trailer
// coupled, as in most of its run.
void drive_level(hl::Engine& engine) {
  MainMenu::levelNo = kLevel;
  engine.scenes->open_now("GamePlay");
  engine.run_frame(1.0 / 60);
  TruckLoad::Instance->TruckSelectionMethod();
  engine.run_frame(1.0 / 60);
  if (hl::SceneObject* white = engine.world.find_by_name("T0White")) {
    white->set_active(true);
    if (auto* trailer = white->get<hl::Trailer>()) trailer->couple_to_player();
  }
  TimerTest::Instance->timer = 1e9;
  for (int frame = 0; frame < 30; ++frame) engine.run_frame(1.0 / 60);
}

// One frame's recording: 60 frames a second for a whole 200 s level (12,000 frames), the
// interpolated 20 Hz samples it adds included.
void BM_GhostRecordFrame(benchmark::State& state) {
  hl::Engine engine(kGhostOptions);
  drive_level(engine);
  GhostRun& ghost = *GhostRun::Instance;
  double time = 0.0;
  for (auto _ : state) {
    ghost.record(time);
    time += 1.0 / 60;
  }
  state.counters["samples"] = static_cast<double>(ghost.recording().samples.size());
  state.counters["trailer"] = !ghost.recording().samples.empty() && ghost.recording().samples.back().has_trailer;
  MainMenu::levelNo = 0;
}
BENCHMARK(BM_GhostRecordFrame)->Iterations(12000)->Unit(benchmark::kNanosecond);

#ifdef HAULAGE_HAS_WINDOW
using hl::bench::in_hidden_window;
using hl::bench::kHeight;
using hl::bench::kWidth;

// A frame of level 11 drawn from the chase camera with the ghost truck and trailer 20 m ahead of
// the player on the road, and the same frame without them, in turn: the median of the pairs'
// differences is the ghost's cost, whatever else the machine does meanwhile.
void BM_GhostDraw(benchmark::State& state) {
  in_hidden_window(state, [&] {
    hl::Engine engine(kGhostOptions);
    drive_level(engine);
    engine.device.quality_level = static_cast<int>(state.range(0));
    hl::SceneObject& truck = hl::VehicleController::player()->scene_object();
    hl::SceneObject& ghost = *engine.world.find_by_name("Ghost");
    ghost.set_active(true);
    ghost.set_pose(truck.position() + truck.forward() * 20.0f, truck.rotation());
    hl::SceneObject& trailer = *ghost.find_child("Trailer");
    trailer.set_active(true);
    trailer.set_pose(ghost.position() - truck.forward() * 6.3f, truck.rotation());
    hl::SceneRenderer renderer;
    hl::UiLayer ui;
    if (!hl::bench::ready_to_draw(state, renderer, ui)) return;
    auto draw = [&](bool with_ghost) {
      ghost.set_active(with_ghost);
      const auto start = std::chrono::steady_clock::now();
      renderer.draw(engine.world, kWidth, kHeight, ui.backdrop(engine.world));
      glFinish();
      return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    for (int i = 0; i < 10; ++i) draw(i % 2 == 0);
    std::vector<double> with, without, extra;
    for (auto _ : state) {
      without.push_back(draw(false));
      with.push_back(draw(true));
      extra.push_back(with.back() - without.back());
    }
    auto median = [](std::vector<double> v) {
      std::sort(v.begin(), v.end());
      return v[v.size() / 2];
    };
    state.counters["without_ms"] = median(without);
    state.counters["with_ms"] = median(with);
    state.counters["ghost_ms"] = median(extra);
    MainMenu::levelNo = 0;
  });
}
// At each quality level: 0 low, 1 medium, 2 high.
BENCHMARK(BM_GhostDraw)->Arg(0)->Arg(1)->Arg(2)->Iterations(300)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

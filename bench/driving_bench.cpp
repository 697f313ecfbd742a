// One headless frame of the driving scene with the truck under full throttle in a turn,
// physics, the driving display and its countdown included.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "driving/timer_test.h"
#include "driving/truck_load.h"
#include "menu/main_menu.h"
#include "platform/engine.h"
#include "platform/scene/object.h"
#include "platform/scene/scene_manager.h"
#include "platform/vehicle/vehicle_controller.h"

namespace {

const hl::EngineOptions kOptions{HAULAGE_BENCH_DATA, "", true, 1};
// The level's props stop a truck that drives long enough: it starts again from the spawn
// pose every few seconds, outside the timing.
constexpr int kFramesPerRun = 240;

void BM_DrivingFrame(benchmark::State& state) {
  hl::Engine engine(kOptions);
  MainMenu::levelNo = static_cast<int>(state.range(0));
  engine.scenes->open_now("GamePlay");
  engine.run_frame(1.0 / 60);
  TruckLoad::Instance->TruckSelectionMethod();
  hl::SceneObject& truck = *TruckLoad::Instance->Player;
  const glm::vec3 spawn = truck.position();
  const glm::quat heading = truck.rotation();
  // The benchmark outlasts any level's countdown; a failed level would stop the truck.
  TimerTest::Instance->timer = 1e9;
  engine.input.throttle = 1.0f;
  engine.input.steer = 0.2f;
  double fastest = 0.0;
  int frame = 0;
  for (auto _ : state) {
    if (++frame % kFramesPerRun == 0) {
      state.PauseTiming();
      fastest = std::max(fastest, static_cast<double>(hl::VehicleController::player()->speed()));
      truck.set_pose(spawn, heading);
      hl::VehicleController::player()->set_speed(0.0f);
      state.ResumeTiming();
    }
    engine.run_frame(1.0 / 60);
  }
  state.counters["top_kmh"] = fastest;
}
BENCHMARK(BM_DrivingFrame)->Arg(1)->Arg(2)->Arg(3)->Arg(5)->Arg(6)->Arg(7)->Arg(8)->Arg(20)->Unit(benchmark::kMicrosecond);

}  // namespace

// One headless frame of the driving scene with the truck under full throttle in a turn,
// physics, the driving display and its countdown included.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "driving_start.h"
#include "platform/vehicle/vehicle_controller.h"

namespace {

const hl::EngineOptions kOptions{HAULAGE_BENCH_DATA, "", true, 1};
// The truck starts again from the spawn pose every few seconds, outside the timing.
constexpr int kFramesPerRun = 240;

void BM_DrivingFrame(benchmark::State& state) {
  hl::Engine engine(kOptions);
  auto [truck, spawn, heading] = start_driving(engine, static_cast<int>(state.range(0)));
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
BENCHMARK(BM_DrivingFrame)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Arg(5)
    ->Arg(6)
    ->Arg(7)
    ->Arg(8)
    ->Arg(20)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

// The main menu: opening its scene from its files, and one headless frame of the menu at rest.
#include <benchmark/benchmark.h>

#include "platform/engine.h"
#include "platform/scene/scene_manager.h"

namespace {

const hl::EngineOptions kMenuOptions{HAULAGE_BENCH_DATA, "", true, 1};

void BM_MainMenuLoad(benchmark::State& state) {
  hl::Engine engine(kMenuOptions);
  engine.scenes->open_now("MainMenu");
  engine.run_frame(1.0 / 60);
  // Cold: the scene and template files are read and parsed again each time.
  for (auto _ : state) {
    engine.scenes->builder().forget_cache();
    engine.scenes->open_now("MainMenu");
    engine.run_frame(1.0 / 60);
  }
}
BENCHMARK(BM_MainMenuLoad)->Unit(benchmark::kMillisecond);

void BM_MainMenuFrame(benchmark::State& state) {
  hl::Engine engine(kMenuOptions);
  engine.scenes->open_now("MainMenu");
  for (int i = 0; i < 10; ++i) engine.run_frame(1.0 / 60);
  for (auto _ : state) engine.run_frame(1.0 / 60);
}
BENCHMARK(BM_MainMenuFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

// The driving scene: opening "GamePlay" with each level and one frame of it before the intro
// ends (the parking runs of levels 16 to 20 hold the most objects and the longest files).
#include <benchmark/benchmark.h>

#include "menu/main_menu.h"
#include "platform/engine.h"
#include "platform/scene/scene_manager.h"

namespace {

const hl::EngineOptions kLoadOptions{HAULAGE_BENCH_DATA, "", true, 1};
void BM_DrivingSceneLoad(benchmark::State& state) {
  hl::Engine engine(kLoadOptions);
  MainMenu::levelNo = static_cast<int>(state.range(0));
  engine.scenes->open_now("GamePlay");
  engine.run_frame(1.0 / 60);
  // Cold: the scene, the truck and level templates are read and parsed again each time.
  for (auto _ : state) {
    engine.scenes->builder().forget_cache();
    engine.scenes->open_now("GamePlay");
    engine.run_frame(1.0 / 60);
  }
  MainMenu::levelNo = 0;
}
BENCHMARK(BM_DrivingSceneLoad)->DenseRange(1, 20)->Unit(benchmark::kMillisecond);

}  // namespace

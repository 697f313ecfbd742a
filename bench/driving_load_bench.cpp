// The driving scene: opening "GamePlay" with its largest level (level 8: the most objects
// and the longest file of data/levels) and one frame of it before the intro ends.
#include <benchmark/benchmark.h>

#include "menu/main_menu.h"
#include "platform/engine.h"
#include "platform/scene/scene_manager.h"

namespace {

const hl::EngineOptions kOptions{HAULAGE_BENCH_DATA, "", true, 1};
constexpr int kLargestLevel = 8;

void BM_DrivingSceneLoad(benchmark::State& state) {
  hl::Engine engine(kOptions);
  MainMenu::levelNo = kLargestLevel;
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
BENCHMARK(BM_DrivingSceneLoad)->Unit(benchmark::kMillisecond);

}  // namespace

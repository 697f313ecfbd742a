// The films and props: a headless frame of the menu while its dance show plays, of level 6 while
// its machines are at work behind the start panel, and the cost of goal beacons that start a
// flash sequence every frame.
#include <benchmark/benchmark.h>

#include "effects/indicator.h"
#include "menu/main_menu.h"
#include "platform/engine.h"
#include "platform/scene/object.h"
#include "platform/scene/scene_manager.h"

namespace {

const hl::EngineOptions kFilmsOptions{HAULAGE_BENCH_DATA, "", true, 1};
constexpr double kFrame = 1.0 / 60;

// Frames across a whole round of the show (six turns in about 60 s), so triggers and turns count.
void BM_MenuShowFrame(benchmark::State& state) {
  hl::Engine engine(kFilmsOptions);
  engine.scenes->open_now("MainMenu");
  for (int i = 0; i < 120; ++i) engine.run_frame(kFrame);
  for (auto _ : state) engine.run_frame(kFrame);
}
BENCHMARK(BM_MenuShowFrame)->Iterations(3600)->Unit(benchmark::kMicrosecond);

// The first 20 s of level 6: the excavator, the hand-over and the forklift.
void BM_Level6FilmFrame(benchmark::State& state) {
  MainMenu::levelNo = 6;
  hl::Engine engine(kFilmsOptions);
  engine.scenes->open_now("GamePlay");
  engine.run_frame(kFrame);
  for (auto _ : state) engine.run_frame(kFrame);
  MainMenu::levelNo = 0;
}
BENCHMARK(BM_Level6FilmFrame)->Iterations(1200)->Unit(benchmark::kMicrosecond);

// A bare world with N beacons: the difference between 0 and 50 is what 50 indicators cost.
void BM_IndicatorsFrame(benchmark::State& state) {
  hl::Engine engine(kFilmsOptions);
  for (int i = 0; i < state.range(0); ++i) {
    hl::SceneObject& post = engine.world.create("Beacon post");
    post.add<Indicator>().btn = hl::ObjectRef(&engine.world.create("Beacon", hl::ObjectRef(&post)));
  }
  for (int i = 0; i < 120; ++i) engine.run_frame(kFrame);
  for (auto _ : state) engine.run_frame(kFrame);
}
BENCHMARK(BM_IndicatorsFrame)->Arg(0)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace

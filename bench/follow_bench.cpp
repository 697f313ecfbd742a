// What the route driver adds to a driving frame: its own step while it steers a truck along
// level 1's road with a chicane, and the whole headless frame with it at the wheel.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <string>

#include "driving/timer_test.h"
#include "driving/truck_load.h"
#include "menu/main_menu.h"
#include "platform/engine.h"
#include "platform/scene/object.h"
#include "platform/scene/scene_manager.h"
#include "platform/trace/probes.h"
#include "platform/vehicle/route_driver.h"
#include "platform/vehicle/vehicle_controller.h"

namespace {

const hl::EngineOptions kFollowOptions{HAULAGE_BENCH_DATA, "", true, 1};

// Level 1 with its truck out and a route of points every 10 m down the road, weaving a little.
struct Drive {
  hl::Engine engine{kFollowOptions};
  hl::SceneObject* truck = nullptr;
  hl::SceneObject* route = nullptr;
  glm::vec3 spawn{0.0f};
  glm::quat heading{1.0f, 0.0f, 0.0f, 0.0f};

  Drive() {
    MainMenu::levelNo = 1;
    engine.scenes->open_now("GamePlay");
    engine.run_frame(1.0 / 60);
    TruckLoad::Instance->TruckSelectionMethod();
    truck = TruckLoad::Instance->Player.get();
    spawn = truck->position();
    heading = truck->rotation();
    TimerTest::Instance->timer = 1e9;
    route = &engine.world.create("BenchRoute");
    for (int i = 0; i <= 25; ++i) {
      const float z = 10.0f * static_cast<float>(i);
      const float x = 2.0f * std::sin(z / 40.0f);
      engine.world.create("P" + std::to_string(i), route).set_position(spawn + glm::vec3(x, 0.0f, z));
    }
    start();
  }
  // From the spawn again once the route is driven.
  void start() {
    truck->set_pose(spawn, heading);
    hl::VehicleController::player()->set_speed(0.0f);
    hl::Probes::get().follow(*route, 30.0f, "follow");
  }
  void frame() {
    if (!hl::Probes::get().following()) start();
    engine.run_frame(1.0 / 60);
  }
};

void BM_FollowStep(benchmark::State& state) {
  Drive d;
  hl::RouteDriver& driver = *hl::RouteDriver::current();
  for (auto _ : state) {
    d.frame();
    // The same step again, timed alone; with no time passing it changes nothing.
    const auto begin = std::chrono::steady_clock::now();
    driver.frame(0.0, 0.0);
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
  }
}
BENCHMARK(BM_FollowStep)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_DrivingFrameFollowing(benchmark::State& state) {
  Drive d;
  for (auto _ : state) d.frame();
}
BENCHMARK(BM_DrivingFrameFollowing)->Unit(benchmark::kMicrosecond);

}  // namespace

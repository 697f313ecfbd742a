// Physics and vehicle cost on a level-sized scene: one physics step, and ten minutes of
// scripted driving through the headless frame loop.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"
#include "platform/scene/object.h"
#include "platform/scene/scene_manager.h"

namespace {

hl::EngineOptions options() {
  hl::EngineOptions o;
  o.data_dir = std::string(HAULAGE_BENCH_DATA) + "/../tests/data/physics";
  return o;
}

constexpr int kZones = 20;
constexpr float kRoute = 40.0f;  // radius of the ring of triggers the truck drives through

glm::vec3 zone_position(int i) {
  float a = static_cast<float>(i) * 2.0f * glm::pi<float>() / kZones;
  return glm::vec3(std::sin(a) * kRoute, 1.5f, kRoute - std::cos(a) * kRoute);
}

// The yard (a truck with its trailer coupled on flat ground), a ring of 20 triggers, and 50
// static boxes inside and outside the ring.
void build_level(hl::Engine& e) {
  e.scenes->open_now("Yard");
  for (int i = 0; i < 50; ++i) {
    float a = static_cast<float>(i) * 2.0f * glm::pi<float>() / 25.0f;
    float r = kRoute + (i % 2 == 0 ? 18.0f : -18.0f);
    hl::SceneObject& wall = e.world.create("Wall" + std::to_string(i));
    wall.set_position(glm::vec3(std::sin(a) * r, 1.0f, kRoute - std::cos(a) * r));
    wall.add<hl::BoxCollider>().size = glm::vec3(3.0f, 2.0f, 0.5f);
  }
  for (int i = 0; i < kZones; ++i) {
    hl::SceneObject& zone = e.world.create("Zone" + std::to_string(i));
    zone.set_tag("Zone");
    zone.set_position(zone_position(i));
    auto& box = zone.add<hl::BoxCollider>();
    box.size = glm::vec3(6.0f, 3.0f, 6.0f);
    box.is_trigger = true;
  }
}

// A scripted driver: round the ring from trigger to trigger, and once a minute a stop and a
// stretch of reversing.
class Driver {
 public:
  void drive(hl::Engine& e, int frame) {
    const hl::SceneObject& truck = *e.world.find_by_name("Truck");
    glm::vec3 to = zone_position(next_) - truck.position();
    if (glm::length(glm::vec2(to.x, to.z)) < 8.0f) next_ = (next_ + 1) % kZones;
    float angle = std::atan2(glm::dot(to, truck.right()), glm::dot(to, truck.forward()));
    int second = (frame / 60) % 60;
    e.input.throttle = second < 54 ? 0.7f : second < 57 ? -1.0f : -0.5f;
    e.input.steer = second < 54 ? std::clamp(angle * 1.5f, -1.0f, 1.0f) : 0.0f;
  }

 private:
  int next_ = 1;
};

void BM_PhysicsStep(benchmark::State& state) {
  hl::Engine e(options());
  build_level(e);
  auto* physics = e.system<hl::PhysicsSystem>();
  Driver driver;
  int frame = 0;
  for (; frame < 5 * 60; ++frame) {
    driver.drive(e, frame);
    e.run_frame(1.0 / 60.0);
  }
  int steps = 0;
  for (auto _ : state) {
    if (++steps % 2 == 0) driver.drive(e, frame++);
    physics->step();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);

void BM_TenMinutesOfScriptedDriving(benchmark::State& state) {
  for (auto _ : state) {
    hl::Engine e(options());
    build_level(e);
    Driver driver;
    for (int frame = 0; frame < 10 * 60 * 60; ++frame) {
      driver.drive(e, frame);
      e.run_frame(1.0 / 60.0);
    }
    benchmark::DoNotOptimize(e.world.find_by_name("Truck")->position());
  }
}
BENCHMARK(BM_TenMinutesOfScriptedDriving)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

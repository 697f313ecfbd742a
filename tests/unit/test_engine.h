// A headless engine on the physics test data, stepped through the real frame loop at 60 fps.
#pragma once

#include <cmath>
#include <string>

#include "platform/engine.h"
#include "platform/scene/scene_manager.h"

namespace hl::test {

inline EngineOptions physics_data() {
  EngineOptions o;
  o.data_dir = std::string(HAULAGE_TEST_DATA) + "/physics";
  return o;
}

class TestEngine {
 public:
  explicit TestEngine(const std::string& scene) { engine.scenes->open_now(scene); }

  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.run_frame(1.0 / 60.0);
  }
  void seconds(double s) { frames(static_cast<int>(std::lround(s * 60.0))); }
  SceneObject& object(const std::string& name) { return *engine.world.find_by_name(name); }
  template <class T>
  T& component(const std::string& name) {
    return *object(name).get<T>();
  }

  Engine engine{physics_data()};
};

}  // namespace hl::test

// A running engine over tests/data/runtime, stepped headless at 60 frames a second,
// and the log that the test behaviours write their hooks into.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine.h"
#include "platform/scene/scene_manager.h"

namespace hl::test {

inline const std::filesystem::path kRuntimeData = std::filesystem::path(HAULAGE_TEST_DATA) / "runtime";
inline constexpr double kFrame = 1.0 / 60.0;

inline std::vector<std::string>& hook_log() {
  static std::vector<std::string> log;
  return log;
}

inline void note(std::string entry) { hook_log().push_back(std::move(entry)); }

// The log since the last call, so that each step of a test checks only what it caused.
inline std::vector<std::string> take_log() {
  std::vector<std::string> out;
  out.swap(hook_log());
  return out;
}

inline long count_of(const std::vector<std::string>& log, std::string_view entry) {
  return std::count(log.begin(), log.end(), entry);
}

// Position of `entry` in `log`, or -1; for order checks across a frame.
inline long index_of(const std::vector<std::string>& log, std::string_view entry) {
  auto it = std::find(log.begin(), log.end(), entry);
  return it == log.end() ? -1 : static_cast<long>(it - log.begin());
}

class RuntimeTest : public ::testing::Test {
 protected:
  RuntimeTest() { hook_log().clear(); }

  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.run_frame(kFrame);
  }

  // The object of that name (active ones first); a test cannot go on without it.
  SceneObject& object(std::string_view name) {
    SceneObject* o = engine.world.find_by_name(name);
    if (!o) throw std::runtime_error("no object named '" + std::string(name) + "'");
    return *o;
  }

  template <class T>
  T& component(std::string_view name) {
    T* c = object(name).get<T>();
    if (!c) throw std::runtime_error("'" + std::string(name) + "' has no such component");
    return *c;
  }

  std::vector<std::string> object_names() const {
    std::vector<std::string> names;
    for (SceneObject* o : engine.world.objects()) names.push_back(o->name());
    return names;
  }

  Engine engine{EngineOptions{kRuntimeData, "", true, 1}};
};

}  // namespace hl::test

// The game's own data on a headless engine with the save in memory, stepped at 60 frames
// a second, and the trace since the last mark.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ads/providers.h"
#include "platform/engine.h"
#include "platform/scene/object.h"
#include "platform/scene/scene_manager.h"
#include "platform/store/prefs.h"
#include "platform/store/store.h"

namespace game::test {

inline const std::filesystem::path kGameData = HAULAGE_DATA_DIR;
inline constexpr double kFrame = 1.0 / 60.0;

class GameTest : public ::testing::Test {
 protected:
  explicit GameTest(hl::EngineOptions options = {kGameData, "", true, 1}) : engine(std::move(options)) {
    auto& ads = hl::ads::scripted_state();
    ads = hl::ads::ScriptedState{};
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.run_frame(kFrame);
  }
  void open(const std::string& scene) { engine.scenes->open_now(scene); }

  void mark() { mark_ = engine.trace.events().size(); }
  // Events since the last mark, each as "kind arg arg...".
  std::vector<std::string> events() const {
    std::vector<std::string> out;
    const auto& all = engine.trace.events();
    for (std::size_t i = mark_; i < all.size(); ++i) {
      std::string line = all[i].kind;
      for (const std::string& a : all[i].args) line += " " + a;
      out.push_back(line);
    }
    return out;
  }
  std::vector<std::string> events_of(const std::string& kind) const {
    std::vector<std::string> out;
    for (const std::string& e : events())
      if (e == kind || e.rfind(kind + " ", 0) == 0) out.push_back(e);
    return out;
  }

  template <class T>
  T& find() {
    T* c = engine.world.find<T>();
    if (!c) throw std::runtime_error("no active component of that class");
    return *c;
  }

  hl::Prefs& prefs() { return *engine.prefs; }

  hl::Engine engine;

 private:
  std::size_t mark_ = 0;
};

}  // namespace game::test

// The driving scene of tests/data/driving (one truck, the driving display and its panels)
// on a headless engine, opened for a chosen level and mode, with the online switch at hand.
#pragma once

#include <filesystem>
#include <string>

#include "driving/game_play.h"
#include "driving/timer_test.h"
#include "menu/main_menu.h"
#include "menu_fixture.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_system.h"

namespace game::test {

inline const std::filesystem::path kDrivingData = std::filesystem::path(HAULAGE_TEST_DATA) / "driving";

class DrivingTest : public GameTest {
 protected:
  DrivingTest() : GameTest(hl::EngineOptions{kDrivingData, "", true, 1}) {}

  // Opens the driving scene for `level` and runs its first frame.
  void start_level(int level, MainMenu::mode mode = MainMenu::mode::parking, bool online = true) {
    MainMenu::levelNo = level;
    MainMenu::myMode = mode;
    set_online(online);
    open("GamePlay");
    frames(1);
    mark();
  }

  void set_online(bool on) { engine.device.internet_reachable = on; }
  void run_seconds(double seconds) { frames(static_cast<int>(seconds * 60.0 + 0.5)); }
  double time_scale() const { return engine.clock.scale(); }

  GamePlay& game() { return *GamePlay::Instance; }
  TimerTest& timer() { return *TimerTest::Instance; }
  hl::VehicleController& truck() { return *hl::VehicleController::player(); }
  bool shown(const hl::ObjectRef& o) const { return o->active_self(); }
  std::string text_of(const std::string& path) const { return engine.world.find_by_name(path)->get<hl::Text>()->text; }
  hl::SceneObject& named(const std::string& name) const { return *engine.world.find_by_name(name); }
};

}  // namespace game::test

// The missions' scene of tests/data/missions (the driving tests' scene with each mission laid
// out far from the others) on a headless engine, with the truck chosen and driven into
// trigger volumes by placing it.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

#include "driving/game_play.h"
#include "driving/truck_load.h"
#include "menu/main_menu.h"
#include "menu_fixture.h"
#include "platform/ads/ad_service.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/world.h"
#include "platform/vehicle/vehicle_controller.h"

namespace game::test {

inline const std::filesystem::path kMissionData = std::filesystem::path(HAULAGE_TEST_DATA) / "missions";

class MissionTest : public GameTest {
 protected:
  MissionTest() : GameTest(hl::EngineOptions{kMissionData, "", true, 1}) {}

  void start_level(int level, bool online = true) {
    MainMenu::levelNo = level;
    MainMenu::myMode = MainMenu::mode::parking;
    engine.device.internet_reachable = online;
    open("GamePlay");
    frames(1);
    mark();
  }

  // Puts the truck at the object's pose and runs one frame, in which its triggers report.
  void drive_into(const std::string& path) {
    put_truck_at(named(path));
    frames(1);
    since_entry_ = 0;
  }
  void put_truck_at(const hl::SceneObject& marker) {
    truck_object().set_position(marker.position());
    truck_object().set_rotation(marker.rotation());
  }
  void run_seconds(double seconds) { frames(static_cast<int>(seconds * 60.0 + 0.5)); }
  // Runs on to `seconds` of game time (at scale 1) after the last drive_into.
  void until(double seconds) {
    const int target = static_cast<int>(seconds * 60.0 + 0.5);
    frames(target - since_entry_);
    since_entry_ = target;
  }

  // "Root/Child/Grandchild": the first object named Root, then children by name.
  hl::SceneObject& named(const std::string& path) const {
    std::size_t end = path.find('/');
    hl::SceneObject* o = engine.world.find_by_name(path.substr(0, end));
    while (o && end != std::string::npos) {
      const std::size_t next = path.find('/', end + 1);
      o = o->find_child(path.substr(end + 1, next - end - 1)).get();
      end = next;
    }
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
  }
  bool shown(const std::string& path) const { return named(path).active_self(); }
  hl::SceneObject& truck_object() const { return *TruckLoad::Instance->Player; }
  hl::VehicleController& controller() const { return *truck_object().get<hl::VehicleController>(); }
  hl::RigidBody& body() const { return *truck_object().get<hl::RigidBody>(); }
  bool frozen() const { return body().kinematic; }
  int coins() { return prefs().get_int("coins"); }
  void set_coins(int n) { prefs().set_int("coins", n); }
  bool collider_on(const std::string& path) const { return named(path).get<hl::Collider>()->enabled(); }

 private:
  int since_entry_ = 0;
};

}  // namespace game::test

// The missions' scene of tests/data/missions (the driving tests' scene with each mission laid
// out far from the others) on a headless engine, with the truck chosen and driven into
// trigger volumes by placing it; small mission templates placed at a free site, and tagged
// probe bodies sent into their trigger volumes.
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
#include "platform/scene/scene_loader.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/world.h"
#include "platform/vehicle/vehicle_controller.h"

namespace game::test {

inline const std::filesystem::path kMissionData = std::filesystem::path(HAULAGE_TEST_DATA) / "missions";
// Templates placed by a test stand here, away from the scene's own missions.
inline const glm::vec3 kFreeSite{600.0f, 0.0f, 600.0f};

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

  // Places a copy of the template prefabs/FILE at the free site and runs its first frame.
  hl::SceneObject& place(const std::string& file) {
    const std::string path = "prefabs/" + file;
    hl::ObjectRef root = engine.scenes->instantiate(hl::PrefabAsset{path, engine.scenes->builder().document(path)},
                                                    kFreeSite, glm::quat(1, 0, 0, 0));
    frames(1);
    return *root;
  }

  // A small kinematic body tagged `tag`, parked off the site until sent into a trigger.
  hl::SceneObject& probe(const std::string& tag) {
    hl::SceneObject& o = engine.world.create("Probe " + tag);
    o.set_tag(tag);
    o.set_position(kFreeSite + glm::vec3(-60.0f, 1.0f, -60.0f));
    o.add<hl::RigidBody>().kinematic = true;
    o.add<hl::BoxCollider>().size = glm::vec3(1.0f);
    return o;
  }

  // Moves `o` to the object at `path` and runs the frame in which its triggers report; `until`
  // then counts from there.
  void send(hl::SceneObject& o, const std::string& path) {
    o.set_position(named(path).position() + glm::vec3(0.0f, 1.0f, 0.0f));
    frames(1);
    since_entry_ = 0;
  }

 private:
  int since_entry_ = 0;
};

}  // namespace game::test

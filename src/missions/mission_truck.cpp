/*
 * Finds the truck, its controller and its body afresh on each call and keeps no state of its own:
 * whether a truck is held is read from the controller's enabled flag and the body's kinematic
 * flag. Missions pass lists of Hold steps, which run from left to right. A missing controller or
 * body throws MissingReference, and the steps already run from that list stay applied.
 */
#include "missions/mission_truck.h"

#include "core/keys.h"
#include "driving/truck_load.h"
#include "missions/plaza_sceness.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/errors.h"
#include "platform/scene/object.h"
#include "platform/vehicle/vehicle_controller.h"

namespace haulage {

// The number is a single digit, so tags reach 9 at most. With three trucks "Player3" gives 3,
// while "Player4" is out of range and "Player12" fails the length test, and both give 0.
int truck_number(std::string_view tag, int trucks) {
  constexpr std::string_view prefix = "Player";
  if (tag.size() != prefix.size() + 1 || !tag.starts_with(prefix)) return 0;
  const int n = tag.back() - '0';
  return n >= 1 && n <= trucks ? n : 0;
}

hl::SceneObject& level_truck() { return *TruckLoad::Instance->Player; }

hl::VehicleController& controller_of(const hl::SceneObject& truck) {
  hl::VehicleController* controller = truck.get<hl::VehicleController>();
  if (!controller) throw hl::MissingReference("the truck '" + truck.name() + "' has no vehicle controller");
  return *controller;
}

hl::RigidBody& body_of(const hl::SceneObject& truck) {
  hl::RigidBody* body = truck.get<hl::RigidBody>();
  if (!body) throw hl::MissingReference("the truck '" + truck.name() + "' has no rigid body");
  return *body;
}

hl::VehicleController& player_vehicle() {
  hl::VehicleController* vehicle = hl::VehicleController::player();
  if (!vehicle) throw hl::MissingReference("there is no player vehicle");
  return *vehicle;
}

void put_at(hl::SceneObject& truck, const hl::SceneObject& marker) {
  truck.set_position(marker.position());
  truck.set_rotation(marker.rotation());
  // Put down at a mark, the truck stands there: it does not roll on at the speed it came in.
  if (hl::RigidBody* body = truck.get<hl::RigidBody>()) {
    body->set_velocity(glm::vec3(0.0f));
    body->set_angular_velocity(glm::vec3(0.0f));
  }
}

namespace {

void drive_controls(bool shown) { PlazaSceness::instance->DriveControls->set_active(shown); }

}  // namespace

void hold_truck(hl::SceneObject& truck, std::initializer_list<Hold> steps) {
  for (Hold step : steps) switch (step) {
      case Hold::Engine:
        controller_of(truck).stop_engine();
        break;
      case Hold::Controls:
        drive_controls(false);
        break;
      case Hold::Controller:
        controller_of(truck).set_enabled(false);
        break;
      case Hold::Body:
        body_of(truck).kinematic = true;
        break;
    }
}

void release_truck(hl::SceneObject& truck, std::initializer_list<Hold> steps) {
  for (Hold step : steps) switch (step) {
      case Hold::Engine:
        controller_of(truck).start_engine();
        break;
      case Hold::Controls:
        drive_controls(true);
        break;
      case Hold::Controller: {
        hl::VehicleController& controller = controller_of(truck);
        // An enabled controller is left alone, because holding the brake here would stop a truck
        // that the player is already driving.
        if (controller.enabled()) break;
        controller.set_enabled(true);
        controller.hold_brake_until_input();
        break;
      }
      case Hold::Body: {
        hl::RigidBody& body = body_of(truck);
        if (!body.kinematic) break;
        body.kinematic = false;
        // The brake belongs to the controller, so giving back a kinematic body throws if the truck
        // has no vehicle controller.
        controller_of(truck).hold_brake_until_input();
        break;
      }
    }
}

void pay_for_service() { key::add(key::coins, -kServicePrice); }

}  // namespace haulage

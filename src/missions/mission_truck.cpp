/*
 * Shared helpers through which the missions find, place and charge the level's truck. The lookups
 * return references and throw a named error where a component is absent, so callers need no null
 * checks of their own.
 */
#include "missions/mission_truck.h"

#include "core/keys.h"
#include "driving/truck_load.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/errors.h"
#include "platform/scene/object.h"
#include "platform/vehicle/vehicle_controller.h"

namespace haulage {

// Accepts one digit after the prefix: with six trucks "Player4" gives 4, while "Player",
// "Player12" and "Player7" give 0. Characters other than digits fall outside the range test.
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

// Adds a negative amount and does not compare it with the balance first.
void pay_for_service() { key::add(key::coins, -kServicePrice); }

}  // namespace haulage

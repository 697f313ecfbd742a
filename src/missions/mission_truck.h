// What every mission does with the truck in play: tell which truck a trigger tag names, reach
// the truck's controller and body, and take the price of a paid service.
#pragma once

#include <string_view>

namespace hl {
class RigidBody;
class SceneObject;
class VehicleController;
}  // namespace hl

namespace haulage {

inline constexpr int kServicePrice = 200;

// The truck number N of a trigger tag "Player1" ... "PlayerN" up to `trucks`, else 0 (the
// plain body tag "Player" included).
int truck_number(std::string_view tag, int trucks);

// `Player` of `TruckLoad`, the truck chosen for the level.
hl::SceneObject& level_truck();
hl::VehicleController& controller_of(const hl::SceneObject& truck);
hl::RigidBody& body_of(const hl::SceneObject& truck);
// The vehicle package's current player vehicle.
hl::VehicleController& player_vehicle();
// Puts `truck` at the position, then the rotation, of `marker`, standing still.
void put_at(hl::SceneObject& truck, const hl::SceneObject& marker);
// Takes the price of a service from "coins"; the balance is not tested and may go negative.
void pay_for_service();

}  // namespace haulage

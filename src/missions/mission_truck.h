// What every mission does with the truck in play: tell which truck a trigger tag names, reach
// the truck's controller and body, take it from the player and give it back, and take the price
// of a paid service.
#pragma once

#include <initializer_list>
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

// The steps of taking the truck from the player. Each mission takes them in its own order and
// at its own moments (some after a wait), so it names the ones it takes each time.
enum class Hold {
  Engine,      // the truck's engine stops
  Controls,    // the on-screen driving controls (DriveControls of PlazaSceness) hide
  Controller,  // the truck's vehicle controller is disabled: it no longer takes the driving input
  Body,        // the truck's rigid body turns kinematic: it goes only where it is put
};

// The one place that takes the truck over: `steps` in the order given.
void hold_truck(hl::SceneObject& truck, std::initializer_list<Hold> steps);
// Undoes `steps` in the order given; a step the truck is not held by is left as it is. Giving
// the controller or the body back also holds the truck's brake until the driving input changes
// from what it is then: a truck put down at a mark stands there, even with a key still held
// from before the scene, until the player drives it on.
void release_truck(hl::SceneObject& truck, std::initializer_list<Hold> steps);
// Takes the price of a service from "coins"; the balance is not tested and may go negative.
void pay_for_service();

}  // namespace haulage

// The vehicle controller: a truck's engine, gears, brakes, steering and lamps on raycast wheels.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <string>

#include "platform/physics/physics_system.h"
#include "platform/scene/component.h"
#include "platform/vehicle/wheel.h"

namespace hl {

class RigidBody;
class Trailer;

enum class Gear { First = 0, Neutral = 1, Reverse = 2 };
enum class Indicators { Off = 0, Right = 1, Left = 2, All = 3 };

// On the truck's root object, next to its RigidBody, with Wheel components on its children.
//
// Only the player vehicle is driven by the held driving input (Input::throttle, steer,
// handbrake); a disabled controller ignores it and rolls free. A steer that is held rather
// than set (Input::steer_held: keys, on-screen buttons) turns the wheels at a rate a driver can
// time, up to a lock that is full at walking pace and narrows with speed to what keeps the
// truck's sideways pull moderate, and lets them back to centre when it ends.
//
// The throttle asks for a direction, as a player at the keys expects: positive forward,
// negative backward. In first gear positive throttle drives forward and negative throttle
// brakes; held on for 0.4 s once the truck stands, it puts the gear in reverse and backs
// up. In reverse gear negative throttle drives backward and positive throttle brakes, then
// likewise puts the gear in first and drives forward. In neutral nothing drives and negative
// throttle brakes. A stopped engine drives nothing and changes no gear, though the brakes and
// steering still work. The speed never passes top_speed, forward or backward.
//
// The player vehicle is the controller whose object became active most recently and still
// is (the truck a level's set-up shows; one shown later by a mission takes its place), or
// one that code made the player with make_player().
class VehicleController : public Component, public StepHandler {
  HL_CLASS(VehicleController, Component)
 public:
  float top_speed = 90.0f;            // km/h, a hard cap
  float max_engine_torque = 1000.0f;  // newton metres
  float drive_ratio = 5.0f;           // gearing from engine to driven wheels
  float brake_force = 24000.0f;       // newtons, all wheels together
  float handbrake_force = 40000.0f;   // newtons, on the handbrake wheels
  float reverse_speed = 25.0f;        // km/h the engine pulls to in reverse
  float max_steer_angle = 35.0f;      // degrees at standstill; less at speed
  bool engine_running = true;
  Gear gear = Gear::First;
  Indicators indicators = Indicators::Off;
  bool low_beam = false;
  bool high_beam = false;
  glm::vec3 hitch{0.0f, 1.0f, -2.5f};  // where a trailer couples, in the object's local space
  ObjectRef hood_camera;               // camera places of the chase camera; may be unset
  ObjectRef wheel_camera;

  // The current player vehicle, or nullptr when no vehicle is active.
  static VehicleController* player();
  // The first active vehicle controller in the scene's creation order.
  static VehicleController* first_found();
  void make_player();

  void start_engine() { engine_running = true; }
  void stop_engine() { engine_running = false; }
  // Brakes fully (the handbrake too) and ignores the driving input until that input changes
  // from what it is now: a truck handed back after a scene stands still, even while a key held
  // from before it is still down, until the player touches the controls again.
  void hold_brake_until_input();
  bool brake_held() const { return brake_hold_; }
  void gear_up();
  void gear_down();
  // Speed over ground in km/h; setting it keeps the direction of travel, and 0 stops the truck.
  float speed() const;
  void set_speed(float kmh);
  RigidBody& body() const;
  // Speed along the truck's heading in km/h, negative backwards.
  float forward_speed() const;
  // The front wheels' angle in radians at full steer, at the current speed.
  float full_steer_angle() const;
  // The wheels' steer now, as a share of full_steer_angle(): -1 full left .. 1 full right.
  float steering() const { return steer_; }
  // The share of full_steer_angle() a held steer reaches at the current speed.
  float held_steer_lock() const;
  // From the rear axle to the steered wheels, metres.
  float wheelbase() const;
  // The trailer coupled to this truck, or nullptr.
  Trailer* trailer() const { return trailer_.get(); }
  // Share of full braking in the last step, 0..1; a coupled trailer brakes alike.
  float braking() const { return braking_; }
  // Share of the engine's full pull in the last step, negative backwards.
  float pull() const { return pull_; }
  // How far the worst-sliding wheel slid in the last step, 0..1.
  float slip() const { return wheels_.slip(); }

  void before_step(float dt) override;
  void after_step(float dt) override;
  void body_placed(RigidBody& body) override;
  void on_enabled_changed() override;
  std::string content_error() const override;

 private:
  friend class Trailer;
  friend class VehicleSystem;

  WheelSet wheels_;
  Ref<Trailer> trailer_;
  float steer_ = 0.0f;
  float braking_ = 0.0f;
  float shift_wait_ = 0.0f;         // seconds the throttle has been held against the gear at a stand
  bool brake_hold_ = false;
  float held_throttle_ = 0.0f, held_steer_ = 0.0f;  // the driving input the brake hold waits to change
  bool held_handbrake_ = false;
  mutable float wheelbase_ = 0.0f;  // measured from the wheels when first asked for
  float pull_ = 0.0f;
  bool was_active_ = false;
  std::uint64_t activation_ = 0;
};

}  // namespace hl

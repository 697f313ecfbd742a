// Raycast wheels: each wheel's size, suspension and grip, and the set of them under one rigid body.
#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/component.h"

class btRaycastVehicle;
class btCollisionObject;

namespace hl {

class RigidBody;
class SceneObject;
class WheelRaycaster;

// On a child object of a vehicle or trailer, placed where the wheel's centre is when the
// suspension hangs free. The object is turned and moved with the wheel's spin, steering and
// suspension travel, so a wheel mesh on it (or on its children) follows.
class Wheel : public Component {
  HL_CLASS(Wheel, Component)
 public:
  float radius = 0.5f;
  float suspension_length = 0.3f;  // travel from hanging free to fully compressed, metres
  // Spring force per metre of compression, per kilogram of the body carried.
  float suspension_stiffness = 35.0f;
  float suspension_damping = 4.0f;      // while extending
  float suspension_compression = 2.5f;  // while compressing
  float grip = 1.2f;                    // friction against the ground
  bool steer = false;
  bool drive = false;
  bool handbrake = false;

  std::string content_error() const override;
};

// The wheels under one rigid body: the Wheel components on its object and children that are
// not below another rigid body. Built when the body is first simulated and again when a wheel
// goes or changes.
class WheelSet {
 public:
  WheelSet();
  ~WheelSet();
  WheelSet(const WheelSet&) = delete;
  WheelSet& operator=(const WheelSet&) = delete;

  static std::vector<Wheel*> find(const SceneObject& root, bool include_inactive);

  // True when the wheels are ready to act on `body` (simulated and not kinematic).
  bool ready(RigidBody& body);
  int count() const;
  const Wheel& wheel(int i) const;
  void set_engine_force(int i, float newtons);
  // Brake force in newtons, applied at a wheel with no engine force.
  void set_brake(int i, float newtons, float dt);
  void set_steering(int i, float radians);
  // Rays, suspension and friction for one step.
  void update(float dt);
  // The body the wheels' rays pass through (a hitched truck or trailer).
  void set_partner(const RigidBody* partner);
  // Moves the wheel objects to their spin, steering and travel.
  void show();
  // Mean radius of the driven wheels (of all, when none drives).
  float drive_radius() const;
  // How far the worst-sliding wheel on the ground slid in the last step: 0 gripping, 1 all sliding.
  float slip() const;

 private:
  struct Entry;
  bool current(const RigidBody& body) const;
  void build(RigidBody& body);

  std::vector<Entry> entries_;
  std::unique_ptr<WheelRaycaster> raycaster_;
  std::unique_ptr<btRaycastVehicle> vehicle_;
  const btCollisionObject* built_for_ = nullptr;
  glm::vec3 built_center_of_mass_{0.0f};
};

}  // namespace hl

// Rigid bodies: the scene objects that physics moves, with their mass, drag and velocity.
#pragma once

#include <glm/glm.hpp>
#include <string>

#include "platform/scene/component.h"

class btRigidBody;

namespace hl {

struct BodyRecord;

// The colliders on the body's object and on its children (down to the next rigid body) make
// its shape. The body takes part while it is enabled on an active object. Fields may be
// changed at any time; the next physics step takes them up.
class RigidBody : public Component {
  HL_CLASS(RigidBody, Component)
 public:
  RigidBody();
  ~RigidBody() override;
  RigidBody(const RigidBody&) = delete;
  RigidBody& operator=(const RigidBody&) = delete;

  float mass = 1.0f;  // kilograms
  // A kinematic body moves only when code moves it and keeps its pose otherwise; it pushes
  // bodies but nothing pushes it. Turned back off, the body starts again from rest.
  bool kinematic = false;
  // Velocities are multiplied by 1 / (1 + drag × dt) every step: 10 stops a rolling truck
  // within about a second, 0.01 barely slows it.
  float drag = 0.0f;
  float angular_drag = 0.05f;
  glm::vec3 center_of_mass{0.0f};  // from the object's origin, in its local axes

  // World-space velocities; zero while kinematic.
  glm::vec3 velocity() const;
  void set_velocity(glm::vec3 v);
  glm::vec3 angular_velocity() const;  // radians per second
  void set_angular_velocity(glm::vec3 w);

  // Taking part in the physics world now.
  bool simulated() const;
  // The Bullet body while simulated, for the vehicle package; nullptr otherwise.
  btRigidBody* bullet() const;

  void on_enabled_changed() override;
  std::string content_error() const override;

 private:
  friend class PhysicsSystem;
  BodyRecord* record_ = nullptr;
  glm::vec3 velocity_{0.0f};  // kept while not simulated
  glm::vec3 angular_velocity_{0.0f};
};

}  // namespace hl

// Hitches: the joint of a fifth wheel between two rigid bodies, such as a truck and its trailer.
#pragma once

#include <glm/glm.hpp>
#include <memory>

#include "platform/scene/handle.h"

class btGeneric6DofSpring2Constraint;

namespace hl {

class RigidBody;

// Body `b` hangs with its point `anchor_b` at the point `anchor_a` of body `a` (both in their
// objects' local axes). It swings about a's vertical axis within ±yaw_limit degrees and
// pitches and rolls a little; the two bodies do not collide while joined. The joint acts
// while both bodies are simulated; a hitch whose body is gone holds nothing.
class Hitch {
 public:
  Hitch(RigidBody& a, glm::vec3 anchor_a, RigidBody& b, glm::vec3 anchor_b, float yaw_limit_degrees);
  ~Hitch();
  Hitch(const Hitch&) = delete;
  Hitch& operator=(const Hitch&) = delete;

  RigidBody* a() const { return a_.get(); }
  RigidBody* b() const { return b_.get(); }
  glm::vec3 anchor_a() const { return anchor_a_; }
  glm::vec3 anchor_b() const { return anchor_b_; }
  float yaw_limit_degrees() const { return yaw_limit_; }
  // How far b is swung from straight behind a, in degrees (positive: b's nose to a's right).
  float swing_degrees() const;

 private:
  friend class PhysicsSystem;
  Ref<RigidBody> a_;
  Ref<RigidBody> b_;
  glm::vec3 anchor_a_;
  glm::vec3 anchor_b_;
  float yaw_limit_;
  std::unique_ptr<btGeneric6DofSpring2Constraint> constraint_;
  bool joined_ = false;  // the constraint is in the Bullet world
};

}  // namespace hl

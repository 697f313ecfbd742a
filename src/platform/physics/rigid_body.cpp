/*
 * Keeps a rigid body's settings and gives access to its velocity, which lives in one of two
 * places. While the record is in the world, the accessors go straight to the Bullet body;
 * otherwise they use velocity_ and angular_velocity_. Construction registers the body with the
 * running PhysicsSystem, and disabling or destruction reports it gone, so every path copes with
 * there being no system or no record.
 */
#include "platform/physics/rigid_body.h"

#include "platform/physics/physics_system.h"
#include "platform/physics/records.h"
#include "platform/scene/object.h"

namespace hl {

HL_DECLARE(RigidBody) {
  return hl::declare<RigidBody>("RigidBody")
      .field("mass", &RigidBody::mass)
      .field("kinematic", &RigidBody::kinematic)
      .field("drag", &RigidBody::drag)
      .field("angular_drag", &RigidBody::angular_drag)
      .field("center_of_mass", &RigidBody::center_of_mass)
      .prop("body.drag", PropShape::number(), [](RigidBody& b) { return detail::format_float(b.drag); })
      .prop("body.angulardrag", PropShape::number(), [](RigidBody& b) { return detail::format_float(b.angular_drag); });
}

RigidBody::RigidBody() {
  if (PhysicsSystem* p = PhysicsSystem::current()) p->add(*this);
}

RigidBody::~RigidBody() {
  // Without a record there is nothing to take back, and the system may have gone before the body.
  if (PhysicsSystem* p = PhysicsSystem::current(); p && record_) p->remove(*this);
}

bool RigidBody::simulated() const { return record_ && record_->in_world; }

btRigidBody* RigidBody::bullet() const { return simulated() ? record_->rb.get() : nullptr; }

glm::vec3 RigidBody::velocity() const {
  if (!simulated()) return velocity_;
  return record_->kinematic ? glm::vec3(0.0f) : to_glm(record_->rb->getLinearVelocity());
}

// On a simulated kinematic body the value is dropped, not stored in velocity_ for later.
void RigidBody::set_velocity(glm::vec3 v) {
  if (simulated()) {
    if (!record_->kinematic) record_->rb->setLinearVelocity(to_bt(v));
  } else {
    velocity_ = v;
  }
}

glm::vec3 RigidBody::angular_velocity() const {
  if (!simulated()) return angular_velocity_;
  return record_->kinematic ? glm::vec3(0.0f) : to_glm(record_->rb->getAngularVelocity());
}

void RigidBody::set_angular_velocity(glm::vec3 w) {
  if (simulated()) {
    if (!record_->kinematic) record_->rb->setAngularVelocity(to_bt(w));
  } else {
    angular_velocity_ = w;
  }
}

void RigidBody::on_enabled_changed() {
  // A destroyed object is still active while its components hear that they are going.
  if (active_and_enabled() && !scene_object().pending_destroy()) return;
  // Only leaving is reported, because trigger pairs must end at once; a body that becomes active
  // waits for the next step to pick it up.
  if (PhysicsSystem* p = PhysicsSystem::current()) p->body_left(*this);
}

std::string RigidBody::content_error() const {
  // Negating the comparison also rejects NaN, which mass <= 0 would let through.
  if (!(mass > 0)) return "mass must be above 0 (got " + detail::format_float(mass) + ")";
  if (drag < 0) return "drag must not be negative (got " + detail::format_float(drag) + ")";
  if (angular_drag < 0) return "angular_drag must not be negative (got " + detail::format_float(angular_drag) + ")";
  return {};
}

}  // namespace hl

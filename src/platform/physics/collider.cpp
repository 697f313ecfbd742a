/*
 * Describes collider shapes in world units and ties each collider's life to the physics system. A
 * collider registers when constructed, is asked for its shape during every step it is active, and
 * unregisters when destroyed. Nothing here touches Bullet: the system compares the returned shape
 * with the one it built last and rebuilds on a difference, so plain field writes are enough to
 * change a collider.
 */
#include "platform/physics/collider.h"

#include <algorithm>

#include "platform/physics/physics_system.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/object.h"

namespace hl {

namespace {

std::string negative(const char* what, float v) {
  return std::string(what) + " must not be negative (got " + detail::format_float(v) + ")";
}

float largest(glm::vec3 v) { return std::max({v.x, v.y, v.z}); }

}  // namespace

HL_DECLARE(Collider) {
  return hl::declare<Collider>("Collider")
      .field("center", &Collider::center)
      .field("is_trigger", &Collider::is_trigger)
      .kind("collider");
}

HL_DECLARE(BoxCollider) { return hl::declare<BoxCollider>("BoxCollider").field("size", &BoxCollider::size); }

HL_DECLARE(SphereCollider) {
  return hl::declare<SphereCollider>("SphereCollider").field("radius", &SphereCollider::radius);
}

HL_DECLARE(CapsuleCollider) {
  return hl::declare<CapsuleCollider>("CapsuleCollider")
      .field("radius", &CapsuleCollider::radius)
      .field("height", &CapsuleCollider::height)
      .field("direction", &CapsuleCollider::direction);
}

HL_DECLARE(PlaneCollider) { return hl::declare<PlaneCollider>("PlaneCollider"); }

Collider::Collider() {
  // Only a record is made here; the derived class is not constructed yet, so shape() cannot be
  // called before the next step.
  if (PhysicsSystem* p = PhysicsSystem::current()) p->add(*this);
}

Collider::~Collider() {
  // The system clears record_ when it goes first, and then there is nothing left to remove.
  if (PhysicsSystem* p = PhysicsSystem::current(); p && record_) p->remove(*this);
}

const std::string& Collider::tag() const { return scene_object().tag(); }

RigidBody* Collider::attached_body() const {
  for (SceneObject* o = object().get(); o; o = o->parent().get())
    if (auto* b = o->get<RigidBody>()) return b;
  return nullptr;
}

void Collider::on_enabled_changed() {
  // A destroyed object is still active while its components hear that they are going.
  if (active_and_enabled() && !scene_object().pending_destroy()) return;
  // Exits are delivered now; the shape itself leaves the Bullet world at the next step.
  if (PhysicsSystem* p = PhysicsSystem::current()) p->collider_left(*this);
}

ShapeParams BoxCollider::shape(glm::vec3 scale) const { return {ShapeKind::Box, glm::abs(size) * scale, 1}; }

std::string BoxCollider::content_error() const {
  for (int i = 0; i < 3; ++i)
    if (size[i] < 0) return "size must not be negative (got " + FieldTraits<glm::vec3>::to_text(size) + ")";
  return {};
}

ShapeParams SphereCollider::shape(glm::vec3 scale) const {
  // A sphere stays round under uneven scale, so the largest factor counts: radius 0.5 at scale (1,
  // 3, 2) gives 1.5.
  return {ShapeKind::Sphere, glm::vec3(radius * largest(scale), 0, 0), 1};
}

std::string SphereCollider::content_error() const { return radius < 0 ? negative("radius", radius) : std::string(); }

ShapeParams CapsuleCollider::shape(glm::vec3 scale) const {
  int axis = std::clamp(direction, 0, 2);
  // The two axes across the capsule are found by wrapping round. For direction 1 they are z and x:
  // scale (2, 3, 1) with radius 0.5 and height 2 gives radius 1 and height 6.
  float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
  return {ShapeKind::Capsule, glm::vec3(radius * across, height * scale[axis], 0), axis};
}

std::string CapsuleCollider::content_error() const {
  if (radius < 0) return negative("radius", radius);
  if (height < 0) return negative("height", height);
  if (direction < 0 || direction > 2)
    return "direction must be 0 (x), 1 (y) or 2 (z), got " + std::to_string(direction);
  return {};
}

ShapeParams PlaneCollider::shape(glm::vec3) const { return {ShapeKind::Plane, glm::vec3(0.0f), 1}; }

std::string PlaneCollider::content_error() const {
  if (is_trigger) return "a plane cannot be a trigger";
  if (attached_body()) return "a plane cannot belong to a rigid body";
  return {};
}

}  // namespace hl

// Colliders: the shapes with which scene objects collide (solid) or notice what enters them (trigger).
#pragma once

#include <glm/glm.hpp>
#include <string>

#include "platform/scene/component.h"

namespace hl {

class RigidBody;
struct ColliderRecord;

enum class ShapeKind { Box, Sphere, Capsule, Plane };

// A collider's shape in world units: box sides, sphere radius (x), capsule radius (x) and
// total height (y) along `axis`; a plane has none.
struct ShapeParams {
  ShapeKind kind = ShapeKind::Box;
  glm::vec3 dims{0.0f};
  int axis = 1;
  bool operator==(const ShapeParams&) const = default;
};

// A collider belongs to the rigid body on its own object or on its nearest parent that has
// one, and moves with it; without one it is static and follows its object when code moves
// it. A trigger never collides: it reports every solid collider that comes to overlap it and
// leaves it again (PhysicsSystem says to whom and in which order). Disabling a collider, or
// hiding or destroying its object, ends its reports at once, as if everything had left.
class Collider : public Component {
  HL_CLASS(Collider, Component)
 public:
  ~Collider() override;
  Collider(const Collider&) = delete;
  Collider& operator=(const Collider&) = delete;

  glm::vec3 center{0.0f};  // offset of the shape from the object's origin, in its local space
  bool is_trigger = false;

  // The tag of the collider's own object, which may differ from its body's.
  const std::string& tag() const;
  // The rigid body the collider belongs to now, or nullptr while it is static.
  RigidBody* attached_body() const;
  // The shape with the object's scale applied.
  virtual ShapeParams shape(glm::vec3 scale) const = 0;
  void on_enabled_changed() override;

 protected:
  Collider();

 private:
  friend class PhysicsSystem;
  ColliderRecord* record_ = nullptr;
};

class BoxCollider : public Collider {
  HL_CLASS(BoxCollider, Collider)
 public:
  glm::vec3 size{1.0f};
  ShapeParams shape(glm::vec3 scale) const override;
  std::string content_error() const override;
};

class SphereCollider : public Collider {
  HL_CLASS(SphereCollider, Collider)
 public:
  float radius = 0.5f;
  ShapeParams shape(glm::vec3 scale) const override;
  std::string content_error() const override;
};

// A capsule standing along `direction` (0 x, 1 y, 2 z); `height` includes both caps.
class CapsuleCollider : public Collider {
  HL_CLASS(CapsuleCollider, Collider)
 public:
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;
  ShapeParams shape(glm::vec3 scale) const override;
  std::string content_error() const override;
};

// The endless plane through the object's origin, facing its up direction: level ground.
// Always static and solid.
class PlaneCollider : public Collider {
  HL_CLASS(PlaneCollider, Collider)
 public:
  ShapeParams shape(glm::vec3 scale) const override;
  std::string content_error() const override;
};

}  // namespace hl

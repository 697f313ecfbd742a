// What the physics sources keep per collider and rigid body: Bullet objects and what they were built from.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/bullet.h"
#include "platform/physics/collider.h"

namespace hl {

struct BodyRecord;

// Set as the user index of every Bullet object the physics system creates.
enum BulletObjectKind { kStandaloneObject = 1, kBodyObject = 2 };

// Collision filter groups. Static solids meet bodies; triggers meet solids, but a static
// trigger only those of bodies; wheel rays see solids only.
enum CollisionGroup : int {
  kStaticSolid = 1 << 0,
  kBodySolid = 1 << 1,
  kStaticTrigger = 1 << 2,
  kBodyTrigger = 1 << 3,
  kWheelRay = 1 << 4,
};

constexpr int collision_mask(int group) {
  switch (group) {
    case kStaticSolid:
      return kBodySolid | kBodyTrigger | kWheelRay;
    case kBodySolid:
      return kStaticSolid | kBodySolid | kStaticTrigger | kBodyTrigger | kWheelRay;
    case kStaticTrigger:
      return kBodySolid;
    case kBodyTrigger:
      return kStaticSolid | kBodySolid;
    case kWheelRay:
      return kStaticSolid | kBodySolid;
    default:
      return 0;
  }
}

struct ColliderRecord {
  Collider* collider = nullptr;
  std::uint64_t serial = 0;    // creation order
  RigidBody* owner = nullptr;  // nearest rigid body at or above the collider's object
  bool owner_known = false;
  unsigned relative_version = 0;  // pose version of the object minus that of its owner's

  // Built state.
  bool simulated = false;
  ShapeParams params;
  glm::vec3 center{0.0f};
  bool trigger = false;
  RigidBody* built_owner = nullptr;
  std::unique_ptr<btCollisionShape> shape;
  // Static solids and every trigger are Bullet objects of their own; solids of a body are
  // children of its compound shape.
  std::unique_ptr<btCollisionObject> object;
  btTransform offset = btTransform::getIdentity();  // a body's trigger, from the body's frame
  BodyRecord* in_body = nullptr;
};

struct BodyRecord {
  RigidBody* body = nullptr;
  std::uint64_t serial = 0;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btSphereShape> placeholder;  // the shape of a body without solid colliders
  std::unique_ptr<btRigidBody> rb;
  std::vector<ColliderRecord*> children;  // compound children, by serial
  bool in_world = false;
  bool live = false;  // built and not left since; out of the world only while being rebuilt
  bool shape_dirty = true;
  bool kinematic = false;
  float mass = 0.0f;
  glm::vec3 center_of_mass{0.0f};
  unsigned seen_version = 0;
};

}  // namespace hl

/*
 * Runs the scene's colliders, rigid bodies and hitches in a Bullet world in fixed steps, and tells
 * behaviours when something enters or leaves a trigger. PhysicsSystem::frame turns game time into
 * steps. A step first brings the Bullet world in line with the scene, then simulates, writes the
 * poses of dynamic bodies back and finally reports trigger pairs. Components are tied to their
 * Bullet objects by records held in Impl, and changes in the scene are found by comparing each
 * record with its component, so nothing has to announce an edit. Hooks and handlers may create or
 * destroy things while they run, which is why much of the code passes serials and object ids
 * instead of pointers.
 */
#include "platform/physics/physics_system.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/physics/bullet.h"
#include "platform/physics/collider.h"
#include "platform/physics/hitch.h"
#include "platform/physics/records.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/wheel_raycaster.h"
#include "platform/scene/object.h"
#include "platform/scene/world.h"
#include "platform/trace/probes.h"

namespace hl {

namespace {

// The one live system. StepHandler and Hitch reach it through current() and do nothing while it is
// null.
PhysicsSystem* g_physics = nullptr;

const SystemRegistrar physics_registrar{10, [] { return std::make_unique<PhysicsSystem>(); }};

constexpr float kGravity = 9.81f;
constexpr float kFriction = 0.6f;
constexpr float kHitchPitchLimit = 20.0f;  // degrees: ramps and dips
constexpr float kHitchRollLimit = 8.0f;
constexpr float kHitchStiffness = 0.9f;  // error reduction of the hitch's limits, per step

using PairKey = std::pair<std::uint64_t, std::uint64_t>;  // trigger serial, other serial

// A trigger and a solid collider that overlapped after the last step, or are still within the
// contact margin since.
struct Pair {
  PairKey key;
  bool reported = false;  // the enter was delivered, so the exit will be
};

// Multiplies the sizes of the scales up the parent chain, axis by axis and without regard to
// rotations in between: a child scaled (1, 3, 1) under a parent scaled (-2, 1, 1) gives (2, 3, 1).
// Mirroring thus never yields a negative shape size.
glm::vec3 world_scale(const SceneObject& o) {
  glm::vec3 s = glm::abs(o.local_scale());
  for (SceneObject* p = o.parent().get(); p; p = p->parent().get()) s *= glm::abs(p->local_scale());
  return s;
}

// The search starts at the object itself, so its own body wins over a parent's. Whether that body
// is enabled is left to sync_colliders.
RigidBody* find_owner(const SceneObject& o) {
  for (const SceneObject* p = &o; p; p = p->parent().get())
    if (auto* b = p->get<RigidBody>()) return b;
  return nullptr;
}

// Moving a body also moves the colliders below it, so both versions rise together and the
// difference stays: 7 - 5 and 8 - 6 are both 2. It changes when the collider moves by itself, as 9
// - 6 = 3. Unsigned wrap-around does no harm because results are only compared for equality.
unsigned relative_version(const SceneObject& o, const RigidBody* owner) {
  return o.pose_version() - (owner ? owner->scene_object().pose_version() : 0u);
}

btTransform collider_pose(const SceneObject& o, glm::vec3 center) {
  return to_bt(o.transform_point(center), o.rotation());
}

// Bullet puts a body's origin at its centre of mass, while the scene keeps the object's origin.
// Everything attached to a body is placed relative to this frame, and write_back undoes the shift.
btTransform body_frame(const SceneObject& o, glm::vec3 center_of_mass) {
  glm::quat r = o.rotation();
  return to_bt(o.position() + r * center_of_mass, r);
}

// Sizes are raised to a small minimum so that a scale of zero still gives a valid shape.
std::unique_ptr<btCollisionShape> make_shape(const ShapeParams& s) {
  constexpr float kSmallest = 0.001f;
  switch (s.kind) {
    case ShapeKind::Box: {
      glm::vec3 half = glm::max(s.dims * 0.5f, glm::vec3(kSmallest));
      auto box = std::make_unique<btBoxShape>(to_bt(half));
      // The margin must not exceed the thinnest half side: a box with half sides (1, 0.01, 1) gets
      // 0.01 instead of 0.04.
      box->setMargin(std::min({0.04f, half.x, half.y, half.z}));
      return box;
    }
    case ShapeKind::Sphere:
      return std::make_unique<btSphereShape>(std::max(s.dims.x, kSmallest));
    case ShapeKind::Capsule: {
      float r = std::max(s.dims.x, kSmallest);
      // Bullet measures a capsule between the centres of its caps, while ShapeParams gives the
      // total height: radius 0.5 and height 2 become 1. A height below twice the radius becomes 0,
      // which leaves a sphere.
      float h = std::max(s.dims.y - 2.0f * r, 0.0f);
      if (s.axis == 0) return std::make_unique<btCapsuleShapeX>(r, h);
      if (s.axis == 2) return std::make_unique<btCapsuleShapeZ>(r, h);
      return std::make_unique<btCapsuleShape>(r, h);
    }
    case ShapeKind::Plane:
      // The plane lies at the local origin facing local y; the object's pose turns and places it.
      return std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), 0);
  }
  return nullptr;
}

// Binary search that needs the records in ascending serial order. That holds because serials only
// grow, new records go to the end and erasing keeps the order. It returns nullptr for a record
// that is gone, so a serial may be kept across hooks where a pointer may not.
template <class T>
T* find_by_serial(const std::vector<std::unique_ptr<T>>& records, std::uint64_t serial) {
  auto it = std::lower_bound(records.begin(), records.end(), serial,
                             [](const auto& r, std::uint64_t s) { return r->serial < s; });
  return it != records.end() && (*it)->serial == serial ? it->get() : nullptr;
}

}  // namespace

// The world uses the config, dispatcher, broadphase and solver declared before it, so they must be
// constructed earlier and destroyed later.
struct PhysicsSystem::Impl {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

  std::vector<std::unique_ptr<ColliderRecord>> colliders;  // by serial
  std::vector<std::unique_ptr<BodyRecord>> bodies;         // by serial
  std::vector<StepHandler*> handlers;                      // creation order
  std::vector<StepHandler*> held;                          // of staged objects, creation order
  std::vector<Hitch*> hitches;                             // creation order
  std::vector<Pair> pairs;                                 // by key
  // Shared by colliders and bodies and never reused, so an old serial cannot come to mean a newer
  // record.
  std::uint64_t next_serial = 1;
  // Set when a rigid body is added or removed, since either can change which body a collider
  // belongs to. The next sync_colliders then searches every owner again.
  bool owners_dirty = true;
  // Game time received but not yet simulated.
  double accumulator = 0.0;
  std::uint64_t steps = 0;

  Impl() {
    world.setGravity(btVector3(0, -kGravity, 0));
    // Static shapes get new bounds only when code moves them.
    world.setForceUpdateAllAabbs(false);
  }

  // The records are destroyed before the world, so whatever they own must leave it here first.
  // Hitches go before the bodies their constraints refer to. Clearing record_ keeps components
  // that outlive the system from pointing at freed records.
  ~Impl() {
    for (Hitch* h : hitches) unjoin(*h, true);
    for (auto& r : colliders) {
      if (r->object) world.removeCollisionObject(r->object.get());
      r->collider->record_ = nullptr;
    }
    for (auto& b : bodies) {
      if (b->in_world) world.removeRigidBody(b->rb.get());
      b->body->record_ = nullptr;
    }
  }

  // ---- keeping the Bullet world in step with the scene ---------------------------------

  // The body's velocities wait in its component until it is back.
  void remove_body_from_world(BodyRecord& b) {
    // Callers need not know whether the body is in; a second call must not overwrite the
    // velocities saved by the first.
    if (!b.in_world) return;
    if (!b.kinematic) {
      b.body->velocity_ = to_glm(b.rb->getLinearVelocity());
      b.body->angular_velocity_ = to_glm(b.rb->getAngularVelocity());
    }
    world.removeRigidBody(b.rb.get());
    b.in_world = false;
  }

  // Undoes build and frees the shape, which must come last, once neither a Bullet object nor a
  // compound uses it. The pairs stay: a collider rebuilt in the same step keeps its serial, so a
  // trigger it still overlaps sees no exit and new enter.
  void take_out(ColliderRecord& r) {
    if (r.object) {
      world.removeCollisionObject(r.object.get());
      r.object.reset();
    }
    if (BodyRecord* b = r.in_body) {
      // The compound must let go of the shape before it is freed; the body is rebuilt
      // without it before the next step.
      remove_body_from_world(*b);
      while (b->compound->getNumChildShapes() > 0)
        b->compound->removeChildShapeByIndex(b->compound->getNumChildShapes() - 1);
      // Only this collider leaves the list; the siblings stay in it, and rebuild_body puts them
      // back into the emptied compound.
      std::erase(b->children, &r);
      b->shape_dirty = true;
      r.in_body = nullptr;
    }
    r.shape.reset();
    r.simulated = false;
  }

  // Gives a collider its Bullet form, of which there are two. A solid collider with a body becomes
  // a child of that body's compound; triggers and static colliders get a collision object of their
  // own. The record must hold nothing from an earlier build, so sync_colliders calls take_out
  // first.
  void build(ColliderRecord& r, const SceneObject& o, const ShapeParams& params, RigidBody* owner) {
    Collider& c = *r.collider;
    r.shape = make_shape(params);
    r.params = params;
    r.center = c.center;
    r.trigger = c.is_trigger;
    r.built_owner = owner;
    r.simulated = true;
    btTransform pose = collider_pose(o, c.center);
    if (owner && !r.trigger) {
      BodyRecord& b = *owner->record_;
      // Children stay in serial order, and rebuild_body adds them to the compound in this same
      // order. solid_of relies on that to turn Bullet's child index into a collider.
      auto at = std::lower_bound(b.children.begin(), b.children.end(), r.serial,
                                 [](const ColliderRecord* x, std::uint64_t s) { return x->serial < s; });
      b.children.insert(at, &r);
      r.in_body = &b;
      // The body stays out of the world until sync_bodies, later in the same step, has rebuilt its
      // compound.
      remove_body_from_world(b);
      b.shape_dirty = true;
      return;
    }
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(r.shape.get());
    obj->setUserIndex(kStandaloneObject);
    obj->setUserPointer(&r);
    obj->setFriction(kFriction);
    int group = kStaticSolid;
    if (r.trigger) {
      group = owner ? kBodyTrigger : kStaticTrigger;
      // The trigger makes contacts without pushing anything. On a body it is kinematic because
      // follow_bodies_with_triggers moves it each step.
      obj->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                             (owner ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT));
    } else {
      obj->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    }
    if (owner) {
      BodyRecord& b = *owner->record_;
      r.offset = body_frame(owner->scene_object(), owner->center_of_mass).inverse() * pose;
      // Without this a trigger would report the solid colliders of its own body.
      obj->setIgnoreCollisionCheck(b.rb.get(), true);
      obj->setWorldTransform(b.in_world ? b.rb->getWorldTransform() * r.offset : pose);
      // Bullet refreshes the bounds of active objects only here, so a trigger that travels with a
      // body must never go to sleep.
      obj->forceActivationState(DISABLE_DEACTIVATION);
    } else {
      obj->setWorldTransform(pose);
      obj->forceActivationState(ISLAND_SLEEPING);  // its bounds are not refreshed every step
    }
    world.addCollisionObject(obj.get(), group, collision_mask(group));
    r.object = std::move(obj);
  }

  // The collider's object moved, and nothing else changed.
  void moved(ColliderRecord& r, const SceneObject& o) {
    // Three cases: a body's solid child needs a new compound, a body's trigger only a new offset,
    // and a static collider a new pose. The static one sleeps, so its bounds must be updated by
    // hand or the broadphase would go on finding it at the old place.
    btTransform pose = collider_pose(o, r.center);
    if (BodyRecord* b = r.in_body) {
      remove_body_from_world(*b);
      b->shape_dirty = true;
    } else if (RigidBody* owner = r.built_owner) {
      r.offset = body_frame(owner->scene_object(), owner->center_of_mass).inverse() * pose;
    } else {
      r.object->setWorldTransform(pose);
      world.updateSingleAabb(r.object.get());
    }
  }

  // Compares each collider with what its record was built from and does the least that is needed:
  // nothing, a move or a rebuild. It must run before sync_bodies, which picks up the bodies marked
  // here.
  void sync_colliders() {
    if (owners_dirty) {
      // Cached owners may point to a body that has been destroyed, so they are dropped before any
      // is read.
      for (auto& r : colliders) r->owner_known = false;
      owners_dirty = false;
    }
    for (auto& up : colliders) {
      ColliderRecord& r = *up;
      Collider& c = *r.collider;
      SceneObject* o = c.object().get();
      if (!o || !c.active_and_enabled()) {
        if (r.simulated) take_out(r);
        continue;
      }
      if (!r.owner_known) {
        r.owner = find_owner(*o);
        r.owner_known = true;
      }
      unsigned rel = relative_version(*o, r.owner);
      if (rel != r.relative_version) {
        // Re-parenting moves an object too: the owner may have changed.
        r.owner = find_owner(*o);
        rel = relative_version(*o, r.owner);
      }
      RigidBody* owner = r.owner;
      if (owner && !owner->active_and_enabled()) {
        // Colliders of a disabled body go away with it; they do not turn static or pass to a body
        // further up.
        if (r.simulated) take_out(r);
        continue;
      }
      ShapeParams params = c.shape(world_scale(*o));
      bool same = r.simulated && r.built_owner == owner && r.params == params && r.center == c.center &&
                  r.trigger == c.is_trigger;
      if (same) {
        // A collider carried along by its body has an unchanged relative version and costs nothing
        // here.
        if (rel != r.relative_version) moved(r, *o);
      } else {
        if (r.simulated) take_out(r);
        build(r, *o, params, owner);
      }
      r.relative_version = rel;
    }
  }

  // Takes the body out, applies all of its settings and adds it again at the object's pose.
  // Removing it first saves its velocities in the component, from where they are read back, so a
  // rebuild in mid-flight does not stop the body.
  void rebuild_body(BodyRecord& b, const SceneObject& o) {
    RigidBody& body = *b.body;
    remove_body_from_world(b);
    btVector3 linear = to_bt(body.velocity_);
    btVector3 angular = to_bt(body.angular_velocity_);
    // A kinematic body has no velocity of its own, and a live body that switches between kinematic
    // and dynamic starts from rest. One that is just joining keeps the velocity already waiting in
    // its component.
    if (body.kinematic || (b.live && body.kinematic != b.kinematic)) linear = angular = btVector3(0, 0, 0);

    btTransform frame = body_frame(o, body.center_of_mass);
    if (b.shape_dirty) {
      while (b.compound->getNumChildShapes() > 0)
        b.compound->removeChildShapeByIndex(b.compound->getNumChildShapes() - 1);
      btTransform to_body = frame.inverse();
      for (ColliderRecord* child : b.children) {
        const SceneObject& co = child->collider->scene_object();
        b.compound->addChildShape(to_body * collider_pose(co, child->center), child->shape.get());
      }
      b.shape_dirty = false;
    }
    // A body without solid colliders still needs a shape with some inertia to move and turn, so it
    // gets the small placeholder sphere.
    btCollisionShape* shape =
        b.children.empty() ? static_cast<btCollisionShape*>(b.placeholder.get()) : b.compound.get();
    b.rb->setCollisionShape(shape);
    // The flags are worked out before setMassProps and written after it, because that call marks a
    // body of mass zero as static, which a kinematic body must not be.
    int flags =
        b.rb->getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (body.kinematic) {
      b.rb->setMassProps(0, btVector3(0, 0, 0));
      flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    } else {
      btVector3 inertia(0, 0, 0);
      shape->calculateLocalInertia(body.mass, inertia);
      b.rb->setMassProps(body.mass, inertia);
    }
    b.rb->setCollisionFlags(flags);
    b.rb->updateInertiaTensor();
    // Bullet's own damping stays off; apply_drag does the slowing.
    b.rb->setDamping(0, 0);
    b.rb->setFriction(kFriction);
    b.rb->setWorldTransform(frame);
    b.rb->setInterpolationWorldTransform(frame);
    b.rb->setLinearVelocity(linear);
    b.rb->setAngularVelocity(angular);
    b.rb->setInterpolationLinearVelocity(linear);
    b.rb->setInterpolationAngularVelocity(angular);
    b.rb->clearForces();
    // Group 0 matches no collision mask, so the placeholder sphere never touches anything.
    int group = b.children.empty() ? 0 : kBodySolid;
    world.addRigidBody(b.rb.get(), group, collision_mask(group));
    // Set after the body is added. It then never falls asleep, so velocities and forces given to
    // it take effect at once.
    b.rb->forceActivationState(DISABLE_DEACTIVATION);
    b.in_world = true;
    b.live = true;
    b.kinematic = body.kinematic;
    b.mass = body.mass;
    b.center_of_mass = body.center_of_mass;
    // Bullet holds the velocities from here on; the component's copy is only for the time outside
    // the world.
    body.velocity_ = body.angular_velocity_ = glm::vec3(0.0f);
  }

  // A body that stops taking part starts again from rest.
  void leave_world(BodyRecord& b) {
    remove_body_from_world(b);
    // live tells a body that has really left from one that is only out for a rebuild: the latter
    // stays live and keeps its velocities. They are cleared last because the removal has just
    // saved them.
    b.live = false;
    b.body->velocity_ = b.body->angular_velocity_ = glm::vec3(0.0f);
  }

  // Moves the body without touching its velocities. Taking the version marks this pose as known,
  // so that it does not count as another move.
  void teleport(BodyRecord& b, const SceneObject& o) {
    btTransform frame = body_frame(o, b.center_of_mass);
    b.rb->setWorldTransform(frame);
    b.rb->setInterpolationWorldTransform(frame);
    b.seen_version = o.pose_version();
  }

  void sync_bodies() {
    std::vector<BodyRecord*> placed;
    for (auto& up : bodies) {
      BodyRecord& b = *up;
      RigidBody& body = *b.body;
      SceneObject* o = body.object().get();
      if (!o || !body.active_and_enabled()) {
        if (b.live) leave_world(b);
        continue;
      }
      // write_back notes the version it leaves behind, so a different one means that other code
      // has moved the object since. A body that is just joining does not count as moved.
      bool moved_by_code = b.live && o->pose_version() != b.seen_version;
      if (!b.in_world || b.shape_dirty || body.kinematic != b.kinematic || body.mass != b.mass ||
          body.center_of_mass != b.center_of_mass) {
        rebuild_body(b, *o);
        b.seen_version = o->pose_version();
      } else if (moved_by_code) {
        teleport(b, *o);
      }
      if (moved_by_code) placed.push_back(&b);
    }
    if (placed.empty()) return;
    // body_placed may create or destroy bodies, so the list is kept as serials and each body is
    // looked up again just before its call.
    std::vector<std::uint64_t> serials;
    for (BodyRecord* b : placed) serials.push_back(b->serial);
    for (std::uint64_t s : serials)
      if (BodyRecord* b = find_by_serial(bodies, s))
        for (std::size_t i = 0; i < handlers.size(); ++i) handlers[i]->body_placed(*b->body);
    // What the handlers moved along (a trailer behind its truck) goes there in this step.
    for (auto& up : bodies)
      if (BodyRecord& b = *up; b.in_world)
        if (SceneObject* o = b.body->object().get(); o && o->pose_version() != b.seen_version) teleport(b, *o);
  }

  // Without discard the constraint is kept for the time when both bodies are simulated again. With
  // it the constraint is freed, as it must be before either Bullet body is destroyed.
  void unjoin(Hitch& h, bool discard) {
    if (h.joined_) {
      world.removeConstraint(h.constraint_.get());
      h.joined_ = false;
    }
    if (discard) h.constraint_.reset();
  }

  // Runs after sync_bodies, when bodies taken out for a rebuild are back and simulated() tells who
  // takes part in this step.
  void sync_hitches() {
    for (Hitch* h : hitches) {
      RigidBody* a = h->a();
      RigidBody* b = h->b();
      bool want = a && b && a->simulated() && b->simulated();
      if (!want) {
        unjoin(*h, false);
        continue;
      }
      if (h->joined_) continue;
      if (!h->constraint_) {
        // Anchors are given from the object's origin, Bullet's frames from the centre of mass:
        // anchor (0, 1, -2) with the centre at (0, 0.5, 0) becomes (0, 0.5, -2).
        btTransform frame_a(btQuaternion::getIdentity(), to_bt(h->anchor_a() - a->center_of_mass));
        btTransform frame_b(btQuaternion::getIdentity(), to_bt(h->anchor_b() - b->center_of_mass));
        // With this rotation order pitch is the middle angle, which can only span ±90 degrees, so
        // the yaw limit may be wider than that.
        auto c = std::make_unique<btGeneric6DofSpring2Constraint>(*a->record_->rb, *b->record_->rb, frame_a, frame_b,
                                                                  RO_YXZ);
        // Equal lower and upper limits lock the three linear axes, which holds the anchors
        // together; the angular limits below are pitch (x), yaw (y) and roll (z).
        c->setLinearLowerLimit(btVector3(0, 0, 0));
        c->setLinearUpperLimit(btVector3(0, 0, 0));
        btVector3 limit(glm::radians(kHitchPitchLimit), glm::radians(h->yaw_limit_degrees()),
                        glm::radians(kHitchRollLimit));
        c->setAngularLowerLimit(-limit);
        c->setAngularUpperLimit(limit);
        for (int axis = 0; axis < 6; ++axis) c->setParam(BT_CONSTRAINT_STOP_ERP, kHitchStiffness, axis);
        h->constraint_ = std::move(c);
      }
      // The second argument turns off collisions between the two joined bodies.
      world.addConstraint(h->constraint_.get(), true);
      h->joined_ = true;
    }
  }

  // ---- one step --------------------------------------------------------------------------

  void apply_drag(float dt) {
    for (auto& up : bodies) {
      BodyRecord& b = *up;
      if (!b.in_world || b.kinematic) continue;
      const RigidBody& body = *b.body;
      // Dividing instead of subtracting means that even a huge drag can only bring the speed
      // towards zero, never reverse it: drag 2 over 0.01 s divides by 1.02. Negative drag counts
      // as none.
      b.rb->setLinearVelocity(b.rb->getLinearVelocity() / (1.0f + std::max(body.drag, 0.0f) * dt));
      b.rb->setAngularVelocity(b.rb->getAngularVelocity() / (1.0f + std::max(body.angular_drag, 0.0f) * dt));
    }
  }

  // Places the triggers of bodies by hand, at the pose their body has before this step moves it.
  void follow_bodies_with_triggers() {
    for (auto& r : colliders)
      if (r->object && r->built_owner && r->built_owner->simulated())
        r->object->setWorldTransform(r->built_owner->record_->rb->getWorldTransform() * r->offset);
  }

  // Kinematic bodies are left out because for them the scene leads and Bullet follows. The
  // position is the inverse of body_frame: the centre of mass less its rotated offset.
  void write_back() {
    for (auto& up : bodies) {
      BodyRecord& b = *up;
      if (!b.in_world || b.kinematic) continue;
      const btTransform& t = b.rb->getWorldTransform();
      glm::quat r = glm::normalize(to_glm(t.getRotation()));
      b.body->scene_object().set_pose(to_glm(t.getOrigin()) - r * b.center_of_mass, r);
    }
    // Writing a parent moves its children as well; take every version after all writes.
    for (auto& up : bodies)
      if (up->in_world) up->seen_version = up->body->scene_object().pose_version();
  }

  // ---- trigger reports -------------------------------------------------------------------

  ColliderRecord* trigger_of(const btCollisionObject* o) const {
    if (o->getUserIndex() != kStandaloneObject) return nullptr;
    auto* r = static_cast<ColliderRecord*>(o->getUserPointer());
    return r->trigger ? r : nullptr;
  }

  // Finds the collider behind a contact. A standalone object is its own collider, while a body's
  // is chosen by the child index of the contact point. An index outside the list gives nullptr.
  ColliderRecord* solid_of(const btCollisionObject* o, int child) const {
    if (o->getUserIndex() == kStandaloneObject) return static_cast<ColliderRecord*>(o->getUserPointer());
    if (o->getUserIndex() != kBodyObject) return nullptr;
    auto* b = static_cast<BodyRecord*>(o->getUserPointer());
    if (child < 0 || child >= static_cast<int>(b->children.size())) return nullptr;
    return b->children[child];
  }

  // Collects the trigger pairs that hold after this step from Bullet's contact manifolds, sorted
  // and without duplicates. Bullet also keeps contact points whose shapes are slightly apart, so
  // near holds more than touching.
  std::vector<PairKey> overlapping() {
    std::vector<PairKey> touching;
    std::vector<PairKey> near;
    for (int i = 0, n = dispatcher.getNumManifolds(); i < n; ++i) {
      btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      if (m->getNumContacts() == 0) continue;
      ColliderRecord* t0 = trigger_of(m->getBody0());
      ColliderRecord* t1 = trigger_of(m->getBody1());
      // Exactly one side must be a trigger: two triggers do not notice each other, and two solids
      // are an ordinary collision.
      if (!t0 == !t1) continue;
      ColliderRecord* t = t0 ? t0 : t1;
      const btCollisionObject* other = t0 ? m->getBody1() : m->getBody0();
      for (int p = 0; p < m->getNumContacts(); ++p) {
        const btManifoldPoint& pt = m->getContactPoint(p);
        ColliderRecord* c = solid_of(other, t0 ? pt.m_index1 : pt.m_index0);
        if (!c) continue;
        PairKey key{t->serial, c->serial};
        near.push_back(key);
        if (pt.getDistance() <= 0) touching.push_back(key);
      }
    }
    auto tidy = [](std::vector<PairKey>& v) {
      std::sort(v.begin(), v.end());
      v.erase(std::unique(v.begin(), v.end()), v.end());
    };
    tidy(touching);
    tidy(near);
    // A pair begins on overlap and lasts while its shapes stay within the contact margin,
    // so that a body resting on a trigger's edge does not flicker in and out.
    std::vector<PairKey> kept;
    // With a gap of 0.01 a pair counts only if it was already in pairs; a new one has to reach a
    // distance of 0 or less.
    for (const PairKey& k : near)
      if (std::binary_search(pairs.begin(), pairs.end(), k,
                             [](const auto& a, const auto& b) { return key_of(a) < key_of(b); }))
        kept.push_back(k);
    std::vector<PairKey> result;
    std::set_union(touching.begin(), touching.end(), kept.begin(), kept.end(), std::back_inserter(result));
    return result;
  }

  // The two overloads let the binary search above compare a Pair with a bare key in either
  // argument order.
  static const PairKey& key_of(const Pair& p) { return p.key; }
  static const PairKey& key_of(const PairKey& k) { return k; }

  // Walks the old and new pairs side by side, both sorted by key. From old (1,5), (2,3) and new
  // (2,3), (4,6) it finds that (1,5) ended, (2,3) goes on and (4,6) began.
  void report_pairs() {
    std::vector<PairKey> now = overlapping();
    std::vector<PairKey> ended;
    std::vector<PairKey> began;
    std::vector<Pair> next;
    std::size_t i = 0, j = 0;
    while (i < pairs.size() || j < now.size()) {
      if (j == now.size() || (i < pairs.size() && pairs[i].key < now[j])) {
        if (pairs[i].reported) ended.push_back(pairs[i].key);
        ++i;
      } else if (i == pairs.size() || now[j] < pairs[i].key) {
        began.push_back(now[j]);
        next.push_back({now[j], false});
        ++j;
      } else {
        next.push_back(pairs[i]);
        ++i;
        ++j;
      }
    }
    // The new list is in place before the first hook runs, since a hook may disable a collider and
    // so change pairs through end_pairs_of. All exits go out before the enters.
    pairs = std::move(next);
    for (const PairKey& k : ended) deliver(k, false);
    for (const PairKey& k : began) {
      auto it = std::lower_bound(pairs.begin(), pairs.end(), k,
                                 [](const Pair& p, const PairKey& key) { return p.key < key; });
      if (it == pairs.end() || it->key != k || it->reported) continue;  // it ended in an earlier hook
      // Marked before the delivery, so that if an enter hook ends the pair, its exit is still
      // sent.
      it->reported = true;
      deliver(k, true);
    }
  }

  // The objects told of a collider's pairs: its own, then its body's if that is another.
  std::vector<ObjectId> side(const Collider& c) const {
    std::vector<ObjectId> ids{c.object().id()};
    // A trigger on a child object thus reaches behaviours on the child and on the body's object;
    // with both on one object they are told only once.
    if (RigidBody* b = c.record_->built_owner; b && b->object().id() != c.object().id())
      ids.push_back(b->object().id());
    return ids;
  }

  // The trigger's side is told first, then the solid's, each being given the other's collider.
  // Nothing is sent if either collider is already gone.
  void deliver(const PairKey& key, bool enter) {
    ColliderRecord* t = find_by_serial(colliders, key.first);
    ColliderRecord* c = find_by_serial(colliders, key.second);
    if (!t || !c) return;
    for (ObjectId id : side(*t->collider)) notify(id, key.second, enter);
    for (ObjectId id : side(*c->collider)) notify(id, key.first, enter);
  }

  // Any hook may destroy the object, change its components or remove the other collider. All three
  // are therefore looked up again before each call, and the loop ends as soon as one is missing.
  void notify(ObjectId id, std::uint64_t other_serial, bool enter) {
    for (std::size_t i = 0;; ++i) {
      SceneObject* o = resolve(id);
      if (!o || o->pending_destroy() || i >= o->components().size()) return;
      auto* b = component_cast<Behaviour>(o->components()[i].get());
      if (!b) continue;
      ColliderRecord* other = find_by_serial(colliders, other_serial);
      if (!other) return;
      Collider& oc = *other->collider;
      if (enter)
        hl::world().guarded(*b, "on_trigger_enter", [&] { b->on_trigger_enter(oc); });
      else
        hl::world().guarded(*b, "on_trigger_exit", [&] { b->on_trigger_exit(oc); });
    }
  }

  // Drops the pairs before telling anyone, so that neither a hook nor the next report can end them
  // a second time. Pairs whose enter was never delivered vanish silently.
  void end_pairs_of(const std::vector<std::uint64_t>& serials) {
    std::vector<PairKey> ended;
    std::erase_if(pairs, [&](const Pair& p) {
      bool hit = std::find(serials.begin(), serials.end(), p.key.first) != serials.end() ||
                 std::find(serials.begin(), serials.end(), p.key.second) != serials.end();
      if (hit && p.reported) ended.push_back(p.key);
      return hit;
    });
    for (const PairKey& k : ended) deliver(k, false);
  }

  // The order matters. What prepare_step changes in the scene is still picked up by the syncs,
  // before_step sees the bodies ready to be simulated, and after_step sees the new poses in the
  // scene. Trigger reports come last, from the contacts of this step.
  void step() {
    const float dt = static_cast<float>(kStep);
    for (std::size_t i = 0; i < handlers.size(); ++i) handlers[i]->prepare_step();
    sync_colliders();
    sync_bodies();
    sync_hitches();
    apply_drag(dt);
    follow_bodies_with_triggers();
    for (std::size_t i = 0; i < handlers.size(); ++i) handlers[i]->before_step(dt);
    // With 0 substeps Bullet advances by exactly dt in one go and does not keep time of its own;
    // frame does that.
    world.stepSimulation(dt, 0, dt);
    write_back();
    for (std::size_t i = 0; i < handlers.size(); ++i) handlers[i]->after_step(dt);
    ++steps;
    report_pairs();
  }
};

// ---- StepHandler -----------------------------------------------------------------------------

StepHandler::StepHandler() {
  if (PhysicsSystem* p = PhysicsSystem::current()) p->add(*this);
}

StepHandler::~StepHandler() {
  if (PhysicsSystem* p = PhysicsSystem::current()) p->remove(*this);
}

// ---- PhysicsSystem ---------------------------------------------------------------------------

PhysicsSystem::PhysicsSystem() : impl_(std::make_unique<Impl>()) {
  assert(!g_physics && "one physics system at a time");
  g_physics = this;
}

PhysicsSystem::~PhysicsSystem() {
  // The records go first, while current() still answers. Afterwards it returns null, so step
  // handlers and hitches destroyed later skip their removal.
  impl_.reset();
  g_physics = nullptr;
}

PhysicsSystem* PhysicsSystem::current() { return g_physics; }

// Runs as many whole steps as the gathered time allows and carries the remainder over to the next
// frame.
void PhysicsSystem::frame(double game_dt, double) {
  Impl& s = *impl_;
  s.accumulator += game_dt;
  int n = 0;
  // The tolerance keeps a 60 fps frame at exactly two steps despite rounding.
  while (s.accumulator >= kStep * (1.0 - 1e-9) && n < kMaxStepsPerFrame) {
    step();
    s.accumulator -= kStep;
    ++n;
  }
  // Reached with a full step left only when the step limit ended the loop. The backlog is dropped,
  // so after a long stall the game falls behind instead of running ever more steps to catch up.
  if (s.accumulator >= kStep) s.accumulator = 0.0;
}

// Time left over from before the load is not simulated in the new scene.
void PhysicsSystem::scene_loaded() { impl_->accumulator = 0.0; }

void PhysicsSystem::step() { impl_->step(); }

std::uint64_t PhysicsSystem::step_count() const { return impl_->steps; }

btDiscreteDynamicsWorld& PhysicsSystem::bullet_world() { return impl_->world; }

// Gathers the solid colliders that overlap the body, from the contacts of the last step. A body
// outside the world touches nothing.
std::vector<PhysicsSystem::Touch> PhysicsSystem::touching(const RigidBody& body) const {
  std::vector<std::pair<std::uint64_t, Touch>> found;
  const BodyRecord* b = body.record_;
  if (!b || !b->in_world) return {};
  const btCollisionObject* own = b->rb.get();
  for (int i = 0, n = impl_->dispatcher.getNumManifolds(); i < n; ++i) {
    btPersistentManifold* m = impl_->dispatcher.getManifoldByIndexInternal(i);
    const bool first = m->getBody0() == own;
    if (!first && m->getBody1() != own) continue;
    const btCollisionObject* other = first ? m->getBody1() : m->getBody0();
    for (int p = 0; p < m->getNumContacts(); ++p) {
      const btManifoldPoint& pt = m->getContactPoint(p);
      if (pt.getDistance() > 0) continue;
      ColliderRecord* c = impl_->solid_of(other, first ? pt.m_index1 : pt.m_index0);
      if (!c || c->trigger) continue;
      found.push_back({c->serial, Touch{c->collider, to_glm(pt.m_normalWorldOnB)}});
    }
  }
  // Sorting by serial makes the order of the result independent of Bullet's manifold order. The
  // sort is stable, so each collider is listed once, with the first contact found for it.
  std::stable_sort(found.begin(), found.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  std::vector<Touch> touches;
  for (std::size_t i = 0; i < found.size(); ++i)
    if (i == 0 || found[i].first != found[i - 1].first) touches.push_back(found[i].second);
  return touches;
}

// Only makes the record; the next sync_colliders builds the shape. A fresh serial is the highest
// so far, so adding at the end keeps the list sorted.
void PhysicsSystem::add(Collider& c) {
  auto r = std::make_unique<ColliderRecord>();
  r->collider = &c;
  r->serial = impl_->next_serial++;
  c.record_ = r.get();
  impl_->colliders.push_back(std::move(r));
}

void PhysicsSystem::remove(Collider& c) {
  Impl& s = *impl_;
  ColliderRecord* r = c.record_;
  s.take_out(*r);
  // The pairs are dropped without any exit report; collider_left is the call that sends those.
  std::erase_if(s.pairs, [&](const Pair& p) { return p.key.first == r->serial || p.key.second == r->serial; });
  std::erase_if(s.colliders, [&](const auto& x) { return x.get() == r; });
  c.record_ = nullptr;
}

void PhysicsSystem::add(RigidBody& b) {
  auto r = std::make_unique<BodyRecord>();
  r->body = &b;
  r->serial = impl_->next_serial++;
  r->compound = std::make_unique<btCompoundShape>(false);
  r->placeholder = std::make_unique<btSphereShape>(0.1f);
  // Mass and shape are provisional until rebuild_body sets them. There is no motion state, so
  // poses pass only through the world transform.
  btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, r->placeholder.get());
  r->rb = std::make_unique<btRigidBody>(info);
  r->rb->setUserIndex(kBodyObject);
  r->rb->setUserPointer(r.get());
  b.record_ = r.get();
  impl_->bodies.push_back(std::move(r));
  impl_->owners_dirty = true;
}

void PhysicsSystem::remove(RigidBody& b) {
  Impl& s = *impl_;
  BodyRecord* r = b.record_;
  // Compares the Bullet bodies and not the hitch's references, so it does not depend on those
  // still resolving while the body is being destroyed.
  for (Hitch* h : s.hitches)
    if (h->constraint_ &&
        (&h->constraint_->getRigidBodyA() == r->rb.get() || &h->constraint_->getRigidBodyB() == r->rb.get()))
      s.unjoin(*h, true);
  // The colliders leave while the body's record still exists, since take_out works on its
  // compound. The next sync gives them a new owner or makes them static.
  for (auto& c : s.colliders)
    if (c->simulated && c->built_owner == &b) s.take_out(*c);
  s.remove_body_from_world(*r);
  std::erase_if(s.bodies, [&](const auto& x) { return x.get() == r; });
  b.record_ = nullptr;
  s.owners_dirty = true;
}

// Handlers created while the world is staging wait in held and get no calls until staged_joined
// adds them after the others.
void PhysicsSystem::add(StepHandler& h) { (world_staging() ? impl_->held : impl_->handlers).push_back(&h); }

void PhysicsSystem::remove(StepHandler& h) {
  std::erase(impl_->handlers, &h);
  std::erase(impl_->held, &h);
}

void PhysicsSystem::staged_joined() {
  impl_->handlers.insert(impl_->handlers.end(), impl_->held.begin(), impl_->held.end());
  impl_->held.clear();
}

void PhysicsSystem::add(Hitch& h) { impl_->hitches.push_back(&h); }

void PhysicsSystem::remove(Hitch& h) {
  impl_->unjoin(h, true);
  std::erase(impl_->hitches, &h);
}

void PhysicsSystem::collider_left(Collider& c) {
  if (c.record_) impl_->end_pairs_of({c.record_->serial});
}

// Covers both the solid colliders and the triggers built for this body, and ends their pairs in
// one go.
void PhysicsSystem::body_left(RigidBody& b) {
  std::vector<std::uint64_t> serials;
  for (auto& r : impl_->colliders)
    if (r->simulated && r->built_owner == &b) serials.push_back(r->serial);
  impl_->end_pairs_of(serials);
}

// ---- Hitch -----------------------------------------------------------------------------------

Hitch::Hitch(RigidBody& a, glm::vec3 anchor_a, RigidBody& b, glm::vec3 anchor_b, float yaw_limit_degrees)
    : a_(&a), b_(&b), anchor_a_(anchor_a), anchor_b_(anchor_b), yaw_limit_(yaw_limit_degrees) {
  if (PhysicsSystem* p = PhysicsSystem::current()) p->add(*this);
}

Hitch::~Hitch() {
  if (PhysicsSystem* p = PhysicsSystem::current()) p->remove(*this);
}

float Hitch::swing_degrees() const {
  RigidBody* a = a_.get();
  RigidBody* b = b_.get();
  if (!a || !b) return 0.0f;
  const SceneObject& oa = a->scene_object();
  glm::vec3 fb = b->scene_object().forward();
  // The angle is measured in a's own plane of right and forward, so the tilt of a does not count
  // as swing. A nose with 0.5 to the right and 0.866 forward gives 30 degrees; straight behind
  // gives 0.
  return glm::degrees(std::atan2(glm::dot(fb, oa.right()), glm::dot(fb, oa.forward())));
}

// ---- WheelRaycaster --------------------------------------------------------------------------

namespace {

// Finds the nearest hit that is neither the vehicle itself nor its partner; otherwise a wheel's
// ray could take either of them for ground.
struct WheelRay : btCollisionWorld::ClosestRayResultCallback {
  WheelRay(const btVector3& from, const btVector3& to, const btCollisionObject& own, const btCollisionObject* partner)
      : ClosestRayResultCallback(from, to), own(own), partner(partner) {
    m_collisionFilterGroup = kWheelRay;
    m_collisionFilterMask = collision_mask(kWheelRay);
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return o != &own && o != partner && ClosestRayResultCallback::needsCollision(proxy);
  }
  const btCollisionObject& own;
  const btCollisionObject* partner;
};

}  // namespace

void* WheelRaycaster::castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) {
  WheelRay ray(from, to, own_, partner_);
  world_.rayTest(from, to, ray);
  if (!ray.hasHit()) return nullptr;
  result.m_hitPointInWorld = ray.m_hitPointWorld;
  result.m_hitNormalInWorld = ray.m_hitNormalWorld.normalized();
  // The share of the ray up to the hit: 0.25 on a ray 0.8 long means a hit after 0.2.
  result.m_distFraction = ray.m_closestHitFraction;
  return const_cast<btCollisionObject*>(ray.m_collisionObject);
}

// ---- console probes --------------------------------------------------------------------------

namespace {

// The initialiser runs once at program start for its side effect; the bool only gives it something
// to initialise.
const bool physics_probes_registered = [] {
  Probes& p = Probes::get();
  // An object without a rigid body gives no value, which differs from false for a body that is
  // dynamic.
  p.kinematic = [](SceneObject& o) -> std::optional<bool> {
    if (auto* b = o.get<RigidBody>()) return b->kinematic;
    return std::nullopt;
  };
  return true;
}();

}  // namespace

}  // namespace hl

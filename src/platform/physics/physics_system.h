// The physics system: a Bullet world in step with the scene, stepped at a fixed rate, and its trigger reports.
//
// Each frame adds its game time (scaled, so nothing moves at scale 0) to an accumulator and
// runs fixed steps of kStep while it holds one, at most kMaxStepsPerFrame; a stalled frame's
// backlog beyond that is dropped. One step:
//   0. step handlers' prepare_step, which may still change the scene (couple a trailer)
//   1. the Bullet world catches up with the scene: colliders and bodies that appeared,
//      changed, were disabled or went; poses that code set since the last step (a moved body
//      keeps its velocity; step handlers hear of it and may move what hangs on it); hitches
//   2. drag: velocity *= 1 / (1 + drag × dt), angular velocity likewise
//   3. step handlers' before_step (vehicles, trailers) in creation order, then the Bullet step
//   4. bodies write their poses to their objects; step handlers' after_step
//   5. trigger pairs that ended, then those that began, are reported in pair order
//
// A trigger pair is a trigger T and a solid collider C of another body or, when T belongs to a
// rigid body, of anything; two static colliders never pair. A pair begins when the shapes
// overlap and ends when they are apart again; it is reported once each way. Pairs are ordered
// by the creation order of T, then of C. For a pair, on_trigger_enter(C) (or _exit) runs on
// every behaviour of T's object, then of T's body's object if that is another one; then
// on_trigger_enter(T) on every behaviour of C's object, then of C's body's object. Hooks run
// through World::guarded; behaviours of objects being destroyed are skipped. A collider that
// stops taking part (disabled, hidden, destroyed, or its body so) ends its pairs at once,
// from within that change.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "platform/engine.h"

class btDiscreteDynamicsWorld;

namespace hl {

class Collider;
class Hitch;
class RigidBody;

// Code that takes part in every physics step, called in creation order. One built with a
// staged scene takes part once the scene joins the world.
class StepHandler {
 public:
  StepHandler(const StepHandler&) = delete;
  StepHandler& operator=(const StepHandler&) = delete;
  // Before the world catches up with the scene; what it changes counts in this step.
  virtual void prepare_step() {}
  // Before the Bullet step, after the world caught up with the scene.
  virtual void before_step(float dt) = 0;
  // After the bodies wrote their poses back.
  virtual void after_step(float dt) = 0;
  // Code set the pose of `body` since the last step, and the body was moved there.
  virtual void body_placed(RigidBody& /*body*/) {}

 protected:
  StepHandler();
  virtual ~StepHandler();
};

class PhysicsSystem : public EngineSystem {
 public:
  static constexpr double kStep = 1.0 / 120.0;
  static constexpr int kMaxStepsPerFrame = 8;

  PhysicsSystem();
  ~PhysicsSystem() override;
  PhysicsSystem(const PhysicsSystem&) = delete;
  PhysicsSystem& operator=(const PhysicsSystem&) = delete;

  // The physics system of the running engine, or nullptr.
  static PhysicsSystem* current();

  void frame(double game_dt, double real_dt) override;
  void scene_loaded() override;
  void staged_joined() override;
  // One fixed step, as the frame runs it.
  void step();
  std::uint64_t step_count() const;

  // The Bullet world, for raycast wheels.
  btDiscreteDynamicsWorld& bullet_world();

  // A solid collider of something else that `body` touched in the last step, with the contact's
  // normal in world space (its sign unspecified). Once per collider, in the order of creation.
  struct Touch {
    Collider* collider = nullptr;
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
  };
  std::vector<Touch> touching(const RigidBody& body) const;

  // Bookkeeping, called by the components, handlers and hitches themselves.
  void add(Collider& c);
  void remove(Collider& c);
  void add(RigidBody& b);
  void remove(RigidBody& b);
  void add(StepHandler& h);
  void remove(StepHandler& h);
  void add(Hitch& h);
  void remove(Hitch& h);
  // The collider (or every collider of the body) stopped taking part: its pairs end now.
  void collider_left(Collider& c);
  void body_left(RigidBody& b);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace hl

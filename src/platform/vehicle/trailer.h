// Trailers: rigid bodies on their own wheels that couple to a truck's hitch.
#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "platform/physics/hitch.h"
#include "platform/physics/physics_system.h"
#include "platform/scene/component.h"
#include "platform/vehicle/wheel.h"

namespace hl {

class RigidBody;
class VehicleController;

// On the trailer's root object, next to its RigidBody, with Wheel components on its
// children. Coupled, its `hitch` point hangs at the truck's hitch and swings about the
// truck's vertical axis up to jackknife_limit degrees either way; it brakes when the truck
// brakes, and the two never collide, nor do their wheels catch each other. Uncoupled, its
// parking brake holds it. Code that places a truck carries its coupled trailer along,
// straight behind it, unless that code placed the trailer too.
class Trailer : public Component, public StepHandler {
  HL_CLASS(Trailer, Component)
 public:
  glm::vec3 hitch{0.0f, 1.0f, 4.0f};  // the coupling point, in the object's local space
  float jackknife_limit = 70.0f;      // degrees
  float brake_force = 20000.0f;       // newtons, all wheels together
  // The truck it is coupled to; set in a scene, the trailer couples when it first steps.
  Ref<VehicleController> truck;
  // Couples to the current player vehicle whenever it is shown uncoupled: a trailer that a
  // mission shows behind the truck, which the scene cannot name in advance.
  bool follow_player = false;

  // Moves the trailer straight behind the truck, its hitch at the truck's, and couples it.
  // A trailer coupled elsewhere is uncoupled first; a truck's earlier trailer too.
  void couple(VehicleController& truck);
  // Couples to the current player vehicle, if there is one.
  void couple_to_player();
  void uncouple();
  bool coupled() const { return hitch_ != nullptr; }
  VehicleController* coupled_to() const;
  // How far the trailer is swung from straight behind its truck, in degrees (0 uncoupled).
  float swing_degrees() const;
  // Puts the trailer straight behind its truck as the truck stands now.
  void follow_truck();

  void prepare_step() override;
  void before_step(float dt) override;
  void after_step(float dt) override;
  std::string content_error() const override;

 private:
  friend class VehicleController;
  RigidBody& body() const;

  WheelSet wheels_;
  std::unique_ptr<Hitch> hitch_;
  unsigned seen_version_ = 0;  // pose version of the object after the last step
};

}  // namespace hl

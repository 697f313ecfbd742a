// Couplers: the tag of the trailer a truck is sent to fetch, carried on the truck's hitch.
#pragma once

#include "platform/physics/physics_system.h"
#include "platform/scene/component.h"

namespace hl {

// On an object with a small solid collider, tagged with the trailer's type or colour. While
// the current player vehicle pulls no trailer, the object rides on that vehicle's hitch, so
// the trigger volumes of hitching spots and coupling points see the trailer's tag arrive
// with the truck. Once the vehicle has a shown trailer coupled, the coupler hides itself.
class Coupler : public Component, public StepHandler {
  HL_CLASS(Coupler, Component)
 public:
  void prepare_step() override;
  void before_step(float) override {}
  void after_step(float) override {}
  std::string content_error() const override;
};

}  // namespace hl

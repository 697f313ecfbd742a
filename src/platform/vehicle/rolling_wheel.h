// Wheels that carry no load (a tandem's second axle, the wheels of a truck on show or in a film),
// turned as far as they roll.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/scene/component.h"

namespace hl {

// On a wheel-shaped object: after each frame's movement it turns about its parent's X axis by
// the distance its centre went along the parent's forward, over `radius`, so it rolls forwards
// and backwards with whatever carries it. The turn it had at its start (a left wheel turned
// round so that its rim faces out) is kept under the roll. A move further than a wheel rolls in one frame (the
// vehicle placed somewhere else) turns nothing.
class RollingWheel : public Behaviour {
  HL_CLASS(RollingWheel, Behaviour)
 public:
  float radius = 0.5f;

  void on_enable() override;
  void start() override;
  void late_update() override;
  std::string content_error() const override;

  // The angle rolled so far, in radians, positive forwards.
  float angle() const { return angle_; }

 private:
  glm::vec3 last_{0.0f};
  glm::quat rest_{1.0f, 0.0f, 0.0f, 0.0f};
  float angle_ = 0.0f;
};

}  // namespace hl

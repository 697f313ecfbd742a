#include "platform/vehicle/rolling_wheel.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

#include "platform/scene/object.h"

namespace hl {

namespace {

// Further than this in one frame is a vehicle placed, not driven: 180 km/h at 10 frames a second.
constexpr float kPlaced = 5.0f;

}  // namespace

HL_DECLARE(RollingWheel) { return hl::declare<RollingWheel>("RollingWheel").field("radius", &RollingWheel::radius); }

void RollingWheel::on_enable() { last_ = scene_object().position(); }

void RollingWheel::start() {
  rest_ = scene_object().local_rotation();
  last_ = scene_object().position();
}

void RollingWheel::late_update() {
  SceneObject& me = scene_object();
  const glm::vec3 now = me.position();
  const glm::vec3 moved = now - last_;
  last_ = now;
  if (glm::length(moved) > kPlaced || !(radius > 0.0f)) return;
  const SceneObject* parent = me.parent().get();
  const glm::vec3 forward = parent ? parent->forward() : glm::vec3(0.0f, 0.0f, 1.0f);
  // Kept within a turn so that a long drive loses no precision.
  angle_ = std::remainder(angle_ + glm::dot(moved, forward) / radius, 2.0f * glm::pi<float>());
  me.set_local_rotation(glm::angleAxis(angle_, glm::vec3(1.0f, 0.0f, 0.0f)) * rest_);
}

std::string RollingWheel::content_error() const {
  if (!(radius > 0.0f)) return "radius must be above 0";
  return {};
}

}  // namespace hl

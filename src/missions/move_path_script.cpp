/*
 * Each update moves the object straight at its current waypoint, turns it level towards that
 * direction and then decides whether to go on to the next one, with the waypoint index as the only
 * progress kept.
 */
#include "missions/move_path_script.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

#include "platform/scene/context.h"
#include "platform/scene/object.h"
#include "platform/time/clock.h"

HL_DECLARE(MovePathScript) {
  return hl::declare<MovePathScript>("MovePathScript")
      .field("PathFollow", &MovePathScript::PathFollow)
      .field("currentWayPointID", &MovePathScript::currentWayPointID)
      .field("speed", &MovePathScript::speed)
      .field("reachDisance", &MovePathScript::reachDisance)
      .field("rotationSpeed", &MovePathScript::rotationSpeed)
      .kind("path");
}

std::string MovePathScript::content_error() const {
  if (speed < 0.0f) return "speed must not be negative";
  return {};
}

void MovePathScript::update() {
  auto& points = PathFollow->path_objs;
  if (points.empty()) return;
  // The index is also a declared field, so a value from outside the list's range starts again at 0
  // instead of reading past the end.
  if (currentWayPointID < 0 || currentWayPointID >= static_cast<int>(points.size())) currentWayPointID = 0;
  hl::SceneObject& self = scene_object();
  glm::vec3 here = self.position();
  glm::vec3 target = points[currentWayPointID]->position();
  glm::vec3 to = target - here;
  float d = glm::length(to);
  float dt = static_cast<float>(context().clock.delta_time());
  // Never past the waypoint: the step is capped at what remains of the way.
  float step = std::min(speed * dt, d);
  if (d > 0.0f) {
    glm::vec3 dir = to / d;
    self.set_position(here + dir * step);
    // Height is dropped so that the object turns without pitching; a step straight up or down
    // leaves no heading to normalize, and the old rotation stays.
    glm::vec3 flat{dir.x, 0.0f, dir.z};
    if (glm::length(flat) > 1e-6f) {
      glm::quat look = glm::quatLookAtLH(glm::normalize(flat), glm::vec3(0.0f, 1.0f, 0.0f));
      self.set_rotation(glm::slerp(self.rotation(), look, std::clamp(rotationSpeed * dt, 0.0f, 1.0f)));
    }
  }
  // The distance is the one before this step: from 1.2 away with a reach of 1, a step of 0.3
  // leaves the index as it is until the next update.
  if (d <= reachDisance) ++currentWayPointID;
  if (currentWayPointID >= static_cast<int>(points.size())) currentWayPointID = 0;
}

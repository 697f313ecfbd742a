/*
 * Places the camera's object each frame from the pose of the object it follows. late_update() asks
 * aim() for the pose of the current position, blends it with the pose kept from before a switch,
 * and sets the result. set_position() stores that starting pose and restarts the blend, so a
 * switch made halfway through another carries on from where the camera is. The third-person view
 * also keeps a smoothed yaw and framing between frames, which snap_ makes jump to their goals.
 */
#include "platform/vehicle/chase_camera.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "platform/engine.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/object.h"
#include "platform/vehicle/vehicle_controller.h"

namespace hl {

namespace {

// The farthest the third-person view leads the vehicle's heading into a turn, radians.
constexpr float kMostLead = 0.9f;

// A rotation whose forward (+z) points from `from` to `to`, with its up towards `up`.
glm::quat look_at(glm::vec3 from, glm::vec3 to, glm::vec3 up) {
  glm::vec3 forward = to - from;
  if (glm::length(forward) < 1e-5f) return glm::quat(1, 0, 0, 0);
  forward = glm::normalize(forward);
  // Looking straight along up leaves this cross product near zero, with no direction to normalize,
  // so world z stands in for up.
  glm::vec3 right = glm::cross(up, forward);
  if (glm::length(right) < 1e-5f) right = glm::cross(glm::vec3(0, 0, 1), forward);
  right = glm::normalize(right);
  return glm::quat_cast(glm::mat3(right, glm::cross(forward, right), forward));
}

float flat_yaw(glm::vec3 forward) { return std::atan2(forward.x, forward.z); }

// Takes the short way round: from 3.0 to -3.0 the raw difference is -6.0, which remainder() turns
// into about 0.28. The result is not wrapped, as only sine and cosine read it.
float toward_angle(float from, float to, float t) {
  float d = std::remainder(to - from, 2.0f * glm::pi<float>());
  return from + d * t;
}

}  // namespace

HL_DECLARE(ChaseCamera) {
  return hl::declare<ChaseCamera>("ChaseCamera")
      .field("distance", &ChaseCamera::distance)
      .field("height", &ChaseCamera::height)
      .field("look_ahead", &ChaseCamera::look_ahead)
      .field("trailer_distance", &ChaseCamera::trailer_distance)
      .field("trailer_height", &ChaseCamera::trailer_height)
      .field("trailer_look_ahead", &ChaseCamera::trailer_look_ahead)
      .field("reframe_speed", &ChaseCamera::reframe_speed)
      .field("top_height", &ChaseCamera::top_height)
      .field("turn_speed", &ChaseCamera::turn_speed)
      .field("turn_lead", &ChaseCamera::turn_lead)
      .field("switch_seconds", &ChaseCamera::switch_seconds)
      .field("top_view", &ChaseCamera::top_view)
      .field("position", &ChaseCamera::position)
      .field("target", &ChaseCamera::target)
      .field("fixed_camera", &ChaseCamera::fixed_camera)
      .field("cinematic_camera", &ChaseCamera::cinematic_camera)
      .op("ChangeCamera", &ChaseCamera::next_position)
      .op("SetPosition", &ChaseCamera::set_position)
      .prop("chasecamera.distance", PropShape::number(),
            [](ChaseCamera& c) { return detail::format_float(c.distance); })
      .prop("chasecamera.height", PropShape::number(), [](ChaseCamera& c) { return detail::format_float(c.height); })
      .prop("chasecamera.position", PropShape::any(), [](ChaseCamera& c) { return std::to_string(c.position); });
}

SceneObject* ChaseCamera::followed() const {
  if (SceneObject* t = target.get()) return t;
  VehicleController* v = VehicleController::player();
  return v ? v->object().get() : nullptr;
}

// aim() dereferences the objects checked here without testing them again, so the two must agree on
// what each position needs.
bool ChaseCamera::available(int p) const {
  VehicleController* v = nullptr;
  if (SceneObject* f = followed()) v = f->get<VehicleController>();
  switch (p) {
    case 0:
      return true;
    case 1:
      return v && v->hood_camera.alive();
    case 2:
      return v && v->wheel_camera.alive();
    case 3:
      return fixed_camera.alive();
    case 4:
      return cinematic_camera.alive();
    case 5:
      return top_view;
    default:
      return false;
  }
}

void ChaseCamera::next_position() {
  // The loop ends at 0 at the latest, which is available in every scene.
  int p = position;
  do p = (p + 1) % kPositions;
  while (!available(p));
  set_position(p);
}

bool ChaseCamera::set_position(int p) {
  if (!available(p)) return false;
  if (p != position && shown_) {
    from_at_ = scene_object().position();
    from_rotation_ = scene_object().rotation();
    blend_ = 0.0f;
  }
  position = p;
  // Yaw and framing are not updated while another position is shown, so the third-person view
  // starts from its goals instead of swinging round from old values.
  snap_ = true;
  return true;
}

// Setting blend_ to 1 drops a switch in progress; snap_ stays pending until aim() next computes
// the third-person view.
void ChaseCamera::snap() {
  snap_ = true;
  blend_ = 1.0f;
}

void ChaseCamera::late_update() {
  SceneObject* f = followed();
  if (!f) return;
  glm::vec3 at{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  // A position that has lost its object shows the third-person view but stays selected, so its own
  // view returns with the object.
  aim(available(position) ? position : 0, *f, at, rotation);
  if (blend_ < 1.0f) {
    const float dt = static_cast<float>(engine().clock.real_delta_time());
    blend_ = switch_seconds > 0.0f ? std::min(1.0f, blend_ + dt / switch_seconds) : 1.0f;
    // Smoothstep: a quarter of the way in time is 0.0625 * 2.5, about 0.16 of the way in view. The
    // goal is computed afresh each frame, so the blend ends on a moving vehicle's current view.
    const float t = blend_ * blend_ * (3.0f - 2.0f * blend_);
    at = glm::mix(from_at_, at, t);
    rotation = glm::slerp(from_rotation_, rotation, t);
  }
  scene_object().set_pose(at, rotation);
  shown_ = true;
}

void ChaseCamera::aim(int p, SceneObject& f, glm::vec3& at, glm::quat& rotation) {
  const glm::vec3 up(0, 1, 0);
  const glm::vec3 target = f.position() + up * 1.5f;
  auto watch_from = [&](const SceneObject& post) {
    at = post.position();
    rotation = look_at(at, target, up);
  };
  auto sit_at = [&](const SceneObject& seat) {
    at = seat.position();
    rotation = seat.rotation();
  };
  VehicleController* v = f.get<VehicleController>();
  switch (p) {
    case 1:
      sit_at(*v->hood_camera);
      return;
    case 2:
      sit_at(*v->wheel_camera);
      return;
    case 3:
      watch_from(*fixed_camera);
      return;
    case 4:
      watch_from(*cinematic_camera);
      return;
    case 5: {
      at = f.position() + up * top_height;
      glm::vec3 heading = f.forward();
      heading.y = 0.0f;
      // The view is straight down, parallel to world up, so the flattened heading serves as up and
      // the vehicle points up the screen.
      rotation = look_at(at, f.position(), glm::length(heading) > 1e-5f ? glm::normalize(heading) : glm::vec3(0, 0, 1));
      return;
    }
    default: {
      const float dt = static_cast<float>(engine().clock.real_delta_time());
      // With a turn_lead of 1, turning at 0.5 rad/s moves the goal 0.5 radians into the turn; at 2
      // rad/s the lead stops at 0.9.
      float want = flat_yaw(f.forward());
      if (const auto* body = f.get<RigidBody>(); body && turn_lead > 0.0f)
        want += std::clamp(body->angular_velocity().y * turn_lead, -kMostLead, kMostLead);
      // Exponential easing closes the same share of the gap in equal time at any frame rate: with
      // turn_speed 3, 0.1 s closes about 26% of it.
      float t = snap_ ? 1.0f : 1.0f - std::exp(-turn_speed * dt);
      yaw_ = toward_angle(yaw_, want, t);
      const bool pulling = v && v->trailer();
      const float ease = snap_ ? 1.0f : 1.0f - std::exp(-reframe_speed * dt);
      distance_now_ += ((pulling ? std::max(distance, trailer_distance) : distance) - distance_now_) * ease;
      height_now_ += ((pulling ? std::max(height, trailer_height) : height) - height_now_) * ease;
      look_ahead_now_ += ((pulling ? std::max(look_ahead, trailer_look_ahead) : look_ahead) - look_ahead_now_) * ease;
      snap_ = false;
      glm::vec3 ahead(std::sin(yaw_), 0.0f, std::cos(yaw_));
      at = f.position() - ahead * distance_now_ + up * height_now_;
      rotation = look_at(at, target + ahead * look_ahead_now_, up);
      return;
    }
  }
}

}  // namespace hl

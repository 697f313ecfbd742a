// The chase camera: the camera rig following the player vehicle from one of six positions.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/scene/component.h"

namespace hl {

class SceneObject;

// Camera positions:
//   0 third person: `distance` behind and `height` above the vehicle, looking `look_ahead`
//     metres ahead of it along the heading it will have `turn_lead` seconds on at its present
//     rate of turn (so a bend shows before the truck is round it), turning after it and easing
//     to a new framing (a changed distance, a trailer coupled or gone)
//   1 hood: at the vehicle's hood_camera object     2 wheel: at its wheel_camera object
//   3 fixed: at fixed_camera, looking at the vehicle
//   4 cinematic: at cinematic_camera (which may be animated), looking at the vehicle
//   5 top view: top_height above the vehicle looking down, only while top_view is on
// A position whose object the scene lacks is not available; next_position() skips it. A change
// of position eases from the view before to the new one over switch_seconds.
class ChaseCamera : public Behaviour {
  HL_CLASS(ChaseCamera, Behaviour)
 public:
  static constexpr int kPositions = 6;

  float distance = 8.0f;
  float height = 3.0f;
  float look_ahead = 0.0f;
  // While the followed vehicle pulls a trailer, the third-person view stands at least this far
  // back and this high, and looks this far ahead of the vehicle, so the road shows over the
  // trailer (0: as without one; the look ahead never below look_ahead).
  float trailer_distance = 0.0f;
  float trailer_height = 0.0f;
  float trailer_look_ahead = 0.0f;
  float reframe_speed = 1.5f;  // how quickly the view eases to a new distance and height, per second
  float top_height = 30.0f;
  float turn_speed = 3.0f;  // how quickly the third-person view turns after the vehicle, per second
  float turn_lead = 0.0f;
  float switch_seconds = 0.6f;
  bool top_view = false;
  int position = 0;
  ObjectRef target;  // followed instead of the player vehicle, when set
  ObjectRef fixed_camera;
  ObjectRef cinematic_camera;

  bool available(int p) const;
  // The next available position after the current one, 0 after 5.
  void next_position();
  // Goes to position p when it is available; returns whether it did.
  bool set_position(int p);
  // The view jumps to where it is heading now, with no easing (after code moved the vehicle).
  void snap();

  void late_update() override;

 private:
  SceneObject* followed() const;
  // The pose position p asks for this frame.
  void aim(int p, SceneObject& f, glm::vec3& at, glm::quat& rotation);
  float yaw_ = 0.0f;
  // The third-person framing as it is now, easing towards the one asked for.
  float distance_now_ = 0.0f;
  float height_now_ = 0.0f;
  float look_ahead_now_ = 0.0f;
  bool snap_ = true;
  // Easing from the view before a change of position: where it was and how far along, 0..1.
  glm::vec3 from_at_{0.0f};
  glm::quat from_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
  float blend_ = 1.0f;
  bool shown_ = false;  // a pose was set since the start
};

}  // namespace hl

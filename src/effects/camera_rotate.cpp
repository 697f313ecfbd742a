/*
 * Eases the orbit rate x toward a target set by the current input, then turns the object by x
 * about the vertical axis through vehicleRoot. Because x persists between frames, a drag gathers
 * speed gradually and a release sinks gradually to the idle drift.
 */
#include "effects/camera_rotate.h"

#include <algorithm>

#include "platform/input/input.h"
#include "platform/render/render.h"
#include "platform/scene/context.h"
#include "platform/scene/object.h"
#include "platform/time/clock.h"

HL_DECLARE(CameraRotate) {
  return hl::declare<CameraRotate>("CameraRotate")
      .field("vehicleRoot", &CameraRotate::vehicleRoot)
      .field("cameraRotateSpeed", &CameraRotate::cameraRotateSpeed)
      .field("x", &CameraRotate::x)
      .field("checkbutton", &CameraRotate::checkbutton);
}

namespace {
// Clamping t makes a long frame land on the target instead of passing it: dt 0.3 times 5 gives
// 1.5, used as 1.
float lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }
}  // namespace

void CameraRotate::update() {
  const hl::Input& in = context().input;
  hl::Camera& cam = *hl::Camera::main();
  float dt = static_cast<float>(context().clock.delta_time());
  // The scene picks the mode for the device it expects; the player's own device overrides it.
  if (in.last_pointer == hl::Pointer::Touch) checkbutton = false;
  if (in.last_pointer == hl::Pointer::Mouse) checkbutton = true;
  if (checkbutton) {
    if (in.mouse_button(0)) {
      float d = std::clamp(in.axis("Mouse X"), -2.0f, 2.0f);
      // At speed 5, a movement of 3 clamps to 2 and targets 10; from x = 0 with dt 0.02, x becomes
      // 1.
      x = lerp(x, d * cameraRotateSpeed, dt * 5.0f);
      cam.field_of_view = 40.0f;
    } else {
      x = lerp(x, cameraRotateSpeed * 0.01f, dt * 5.0f);
      cam.field_of_view = 60.0f;
    }
  } else if (in.touch_count() == 1) {
    const hl::Touch& touch = in.touches[0];
    // A finger held still keeps the last rate: the orbit coasts until it lifts.
    if (touch.phase == hl::TouchPhase::Moved) {
      float d = std::clamp(touch.delta.x, -2.0f, 2.0f);
      x = lerp(x, d * cameraRotateSpeed, dt * 3.0f);
      cam.field_of_view = lerp(std::clamp(cam.field_of_view, 40.0f, 60.0f), 60.0f, dt);
    }
  } else {
    // Two or more fingers also end up here, not just none.
    x = lerp(x, cameraRotateSpeed * 0.02f, dt * 3.0f);
    cam.field_of_view = lerp(cam.field_of_view, 60.0f, dt);
  }
  scene_object().rotate_around(vehicleRoot->position(), {0.0f, 1.0f, 0.0f}, x);
}

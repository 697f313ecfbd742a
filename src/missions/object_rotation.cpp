/*
 * Turns the object each update by its speed times the time passed, so the rate does not depend on
 * the frame rate.
 */
#include "missions/object_rotation.h"

#include "platform/scene/context.h"
#include "platform/scene/object.h"
#include "platform/time/clock.h"

HL_DECLARE(ObjectRotation) {
  return hl::declare<ObjectRotation>("ObjectRotation")
      .field("speed", &ObjectRotation::speed)
      .field("x", &ObjectRotation::x)
      .field("y", &ObjectRotation::y)
      .field("z", &ObjectRotation::z)
      .kind("turntable");
}

void ObjectRotation::update() {
  hl::SceneObject& self = scene_object();
  float degrees = speed * static_cast<float>(context().clock.delta_time());
  if (x) self.rotate(self.right(), degrees);
  // The axes are read one after another, so this turn uses the up axis as the x turn left it.
  if (y) self.rotate(self.up(), degrees);
  if (z) self.rotate(self.forward(), degrees);
}

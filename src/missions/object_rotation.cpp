#include "missions/object_rotation.h"

#include "platform/engine.h"
#include "platform/scene/object.h"
#include "platform/trace/probes.h"

HL_DECLARE(ObjectRotation) {
  return hl::declare<ObjectRotation>("ObjectRotation")
      .field("speed", &ObjectRotation::speed)
      .field("x", &ObjectRotation::x)
      .field("y", &ObjectRotation::y)
      .field("z", &ObjectRotation::z);
}

namespace {
const bool probe = [] {
  hl::Probes::get().enabled["turntable"] = [](hl::SceneObject& o) -> std::optional<bool> {
    if (auto* t = o.get<ObjectRotation>()) return t->enabled();
    return std::nullopt;
  };
  return true;
}();
}  // namespace

void ObjectRotation::update() {
  hl::SceneObject& self = scene_object();
  float degrees = speed * static_cast<float>(hl::engine().clock.delta_time());
  if (x) self.rotate(self.right(), degrees);
  if (y) self.rotate(self.up(), degrees);
  if (z) self.rotate(self.forward(), degrees);
}

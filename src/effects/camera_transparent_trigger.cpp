#include "effects/camera_transparent_trigger.h"

#include "platform/physics/collider.h"
#include "platform/scene/object.h"

HL_DECLARE(CameraTransparentTrigger) {
  return hl::declare<CameraTransparentTrigger>("CameraTransparentTrigger")
      .field("startMat", &CameraTransparentTrigger::startMat)
      .field("myMaterials", &CameraTransparentTrigger::myMaterials);
}

// Materials are shared, so a building left see-through by the last scene must start opaque.
void CameraTransparentTrigger::start() {
  for (auto& m : startMat) m->color = glm::vec4(1.0f);
}

void CameraTransparentTrigger::on_trigger_enter(hl::Collider& other) { tint_building(other, 0.3f); }

void CameraTransparentTrigger::on_trigger_exit(hl::Collider& other) { tint_building(other, 1.0f); }

// The shared materials change, so every object using them turns with the building; the tint
// they had is replaced by white.
void CameraTransparentTrigger::tint_building(hl::Collider& other, float alpha) {
  if (other.tag() != "Building") return;
  myMaterials = other.scene_object().get<hl::MeshRenderer>()->materials;
  for (auto& m : myMaterials) m->color = glm::vec4(1.0f, 1.0f, 1.0f, alpha);
}

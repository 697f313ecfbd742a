// Buildings between the camera and the truck turn see-through while inside this trigger volume.
#pragma once

#include <vector>

#include "platform/render/render.h"
#include "platform/scene/component.h"

class CameraTransparentTrigger : public hl::Behaviour {
  HL_CLASS(CameraTransparentTrigger, hl::Behaviour)
 public:
  std::vector<hl::MaterialRef> startMat;
  std::vector<hl::MaterialRef> myMaterials;

  void start() override;
  void on_trigger_enter(hl::Collider& other) override;
  void on_trigger_exit(hl::Collider& other) override;

 private:
  void tint_building(hl::Collider& other, float alpha);
};

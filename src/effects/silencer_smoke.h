// Exhaust smoke that follows the truck's speed; also holds the tyre smoke and headlights.
#pragma once

#include <vector>

#include "platform/render/render.h"
#include "platform/scene/component.h"
#include "platform/vehicle/vehicle_controller.h"

class SilencerSmoke : public hl::Behaviour {
  HL_CLASS(SilencerSmoke, hl::Behaviour)
 public:
  static hl::Ref<SilencerSmoke> instance;

  hl::Ref<hl::VehicleController> Player;
  std::vector<hl::Ref<hl::ParticleSystem>> Smoke;
  hl::ObjectRef TyreExast;
  hl::ObjectRef SpotLights;

  void awake() override;
  void update() override;
};

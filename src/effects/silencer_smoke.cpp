/*
 * Publishes itself in awake and then, on each update, plays or stops the listed particle systems
 * by comparing the speed Player reports with a fixed threshold.
 */
#include "effects/silencer_smoke.h"

hl::Ref<SilencerSmoke> SilencerSmoke::instance;

HL_DECLARE(SilencerSmoke) {
  return hl::declare<SilencerSmoke>("SilencerSmoke")
      .static_field("instance", &SilencerSmoke::instance)
      .field("Player", &SilencerSmoke::Player)
      .field("Smoke", &SilencerSmoke::Smoke)
      .field("TyreExast", &SilencerSmoke::TyreExast)
      .field("SpotLights", &SilencerSmoke::SpotLights);
}

void SilencerSmoke::awake() { instance = hl::Ref<SilencerSmoke>(this); }

void SilencerSmoke::update() {
  // The comparison is strict, so a speed of exactly 5.0 stops the smoke.
  bool moving = Player->speed() > 5.0f;
  for (auto& smoke : Smoke) {
    if (moving)
      smoke->play();
    else
      smoke->stop();
  }
}

// Removes its own object a set time after its first frame (smoke puffs, one-off props).
#pragma once

#include "platform/scene/component.h"
#include "platform/time/sequence.h"

class Destroyer : public hl::Behaviour {
  HL_CLASS(Destroyer, hl::Behaviour)
 public:
  float myTime = 0.0f;  // seconds of game time

  void start() override;

 private:
  hl::Task expire();
};

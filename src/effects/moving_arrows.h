// Guidance arrows that seem to move: three arrow objects shown one at a time, round and round.
#pragma once

#include "platform/scene/component.h"
#include "platform/time/sequence.h"

class MovingArrows : public hl::Behaviour {
  HL_CLASS(MovingArrows, hl::Behaviour)
 public:
  hl::ObjectRef one, two, three;
  float speed = 0.0f;  // seconds of game time each arrow stays shown

  void start() override;

 private:
  hl::Task load();
};

// A turntable: turns its object about its own axes at a steady rate while enabled.
#pragma once

#include "platform/scene/component.h"

class ObjectRotation : public hl::Behaviour {
  HL_CLASS(ObjectRotation, hl::Behaviour)
 public:
  float speed = 0.0f;  // degrees per second
  bool x = false, y = false, z = false;

  void update() override;
};

// Closes a fade overlay when the fade animation ends (bound to the animation's end event).
#pragma once

#include "platform/scene/component.h"

class fade : public hl::Behaviour {
  HL_CLASS(fade, hl::Behaviour)
 public:
  hl::ObjectRef fadeimg;

  void Fadekhtm();
};

// Level 6's machines: the excavator hands over to the forklift when it reaches this volume.
#pragma once

#include "platform/scene/component.h"

namespace hl {
class Collider;
}

class Lv6Cutscene : public hl::Behaviour {
  HL_CLASS(Lv6Cutscene, hl::Behaviour)
 public:
  hl::ObjectRef exvtr;
  hl::ObjectRef forklifter;
  hl::ObjectRef path;

  void on_trigger_enter(hl::Collider& other) override;
};

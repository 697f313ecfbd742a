// The houses of level 3: old houses give way to new ones as the trailer reaches each plot, and
// the building machine switches on.
#pragma once

#include <vector>

#include "platform/scene/component.h"

namespace hl {
class Collider;
}

class HouseTriggerAnimation : public hl::Behaviour {
  HL_CLASS(HouseTriggerAnimation, hl::Behaviour)
 public:
  std::vector<hl::ObjectRef> oldhouse;  // at least 3
  std::vector<hl::ObjectRef> newHouse;  // at least 2
  std::vector<hl::ObjectRef> Triggers;  // at least 2
  std::vector<hl::ObjectRef> Machine;   // at least 2: off, on

  void on_trigger_enter(hl::Collider& other) override;
  std::string content_error() const override;

  void MachineOn();
};

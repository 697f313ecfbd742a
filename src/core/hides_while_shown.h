// Hides other objects for as long as its own object shows, then brings back the ones it hid.
#pragma once

#include <vector>

#include "platform/scene/component.h"

// A panel that needs the room another part of the screen takes (the driving display under a
// shop that waits for an answer) takes it only while it is up.
class HidesWhileShown : public hl::Behaviour {
  HL_CLASS(HidesWhileShown, hl::Behaviour)
 public:
  std::vector<hl::ObjectRef> Hides;

  void on_enable() override;
  void on_disable() override;

 private:
  std::vector<hl::ObjectRef> hidden_;  // only these come back: what was hidden before stays hidden
};

// Hides other objects for as long as its own object shows, then brings back the ones it hid.
#pragma once

#include <string>
#include <vector>

#include "platform/scene/component.h"

// A panel that needs the room another part of the screen takes (the driving display under a
// shop that waits for an answer) takes it only while it is up. Popups that only tell something
// (their answer merely hides them) are put away for good as it comes up, so that two popups
// never stack on the screen and an old notice does not come back after it.
class HidesWhileShown : public hl::Behaviour {
  HL_CLASS(HidesWhileShown, hl::Behaviour)
 public:
  std::vector<hl::ObjectRef> Hides;
  std::string Closes;  // the tag of such notices; none when empty

  void on_enable() override;
  void on_disable() override;

 private:
  std::vector<hl::ObjectRef> hidden_;  // only these come back: what was hidden before stays hidden
};

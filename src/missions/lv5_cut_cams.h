// Level 5's opening film: five shots with fades, the pipe and the truck's drive switched on
// along the way, and the guidance arrows shown at the end with the start panel.
#pragma once

#include <vector>

#include "platform/scene/component.h"
#include "platform/time/sequence.h"

class Lv5CutCams : public hl::Behaviour {
  HL_CLASS(Lv5CutCams, hl::Behaviour)
 public:
  std::vector<hl::ObjectRef> cameraz;
  hl::ObjectRef fadeimg;
  hl::ObjectRef pipe;
  hl::ObjectRef Truck;
  hl::ObjectRef Arrows;

  void start() override;
  std::string content_error() const override;

 private:
  hl::Task tour();
};

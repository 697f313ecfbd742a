// Level 4's opening film: four fixed shots with fades between them, then the start panel.
#pragma once

#include <vector>

#include "platform/scene/component.h"
#include "platform/time/sequence.h"

class Lv4CutCams : public hl::Behaviour {
  HL_CLASS(Lv4CutCams, hl::Behaviour)
 public:
  std::vector<hl::ObjectRef> cameraz;  // the shots in order
  hl::ObjectRef fadeimg;

  void start() override;
  std::string content_error() const override;

 private:
  hl::Task tour();
};

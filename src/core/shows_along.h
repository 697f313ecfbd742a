// Shows other objects for as long as its own object shows, and hides them when it goes.
#pragma once

#include <vector>

#include "platform/scene/component.h"

// Pieces of the driving display that sit outside the panel giving them their look and their
// meaning (the fill bar drawn on the counters' panel, the speed box that only reads a driven
// truck) come and go with it, so that the intro and the films never show them bare.
class ShowsAlong : public hl::Behaviour {
  HL_CLASS(ShowsAlong, hl::Behaviour)
 public:
  std::vector<hl::ObjectRef> Shows;

  void on_enable() override;
  void on_disable() override;

 private:
  void show(bool shown);
};

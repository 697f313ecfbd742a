// The on-screen driving controls on demand: while keys or a pad drive, they give their room
// to the road; the first press of a finger or the mouse brings them back.
#pragma once

#include <vector>

#include "platform/scene/component.h"

class OnDemandControls : public hl::Behaviour {
  HL_CLASS(OnDemandControls, hl::Behaviour)
 public:
  std::vector<hl::ObjectRef> Controls;  // each with everything under it

  void update() override;

 private:
  void show(bool shown);
  bool hidden_ = false;
  std::vector<hl::Ref<hl::Component>> put_out_;  // the pictures and texts it switched off
};

// Gates and barriers on the route: a gate the first three trucks open, and barrier bars
// that lift on a timer before the view moves to another camera.
#pragma once

#include "platform/scene/component.h"

namespace hl {
class Collider;
}

// On the gate's trigger volume; `gatebox` carries the gate's box collider and its opening
// animation, both disabled until a truck arrives (or, for the collider, GateKhulna arms it).
class GateTriggger : public hl::Behaviour {
  HL_CLASS(GateTriggger, hl::Behaviour)
 public:
  static hl::Ref<GateTriggger> instance;

  hl::ObjectRef gatebox;

  void awake() override;
  void on_trigger_enter(hl::Collider& other) override;

  void GateKhulna();
};

class barrrer : public hl::Behaviour {
  HL_CLASS(barrrer, hl::Behaviour)
 public:
  hl::ObjectRef bar1, bar2;
  hl::ObjectRef curcam;
  hl::ObjectRef nexcam;

  void start() override;

  void animOn();
  void falll();
};

// The plain finish: parks the arriving truck, slows the game for a moment, completes the level.
#pragma once

#include "platform/scene/component.h"
#include "platform/time/sequence.h"

namespace hl {
class Collider;
}

class FinishLine : public hl::Behaviour {
  HL_CLASS(FinishLine, hl::Behaviour)
 public:
  static hl::Ref<FinishLine> Instance;

  hl::ObjectRef Jashan;
  hl::ObjectRef ParkingWhite;
  hl::ObjectRef ParkingGreen;
  hl::ObjectRef playerpos;
  hl::ObjectRef Finish1, Finish2, Finish3;

  void awake() override;
  void on_trigger_enter(hl::Collider& other) override;

  void ChangeRandomTextures();

 private:
  hl::Task arrive(hl::ObjectRef entering);
};

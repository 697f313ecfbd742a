// A goal marker that blinks: hidden for half a second, shown for half a second, over and over.
//
// Every frame starts a short flash sequence. A flash that begins while the current blink cycle
// is still running leaves the marker alone, so the many sequences alive at once never fight
// over it and the marker keeps a steady one-second rhythm whatever order they resume in.
#pragma once

#include "platform/scene/component.h"
#include "platform/time/sequence.h"

class Indicator : public hl::Behaviour {
  HL_CLASS(Indicator, hl::Behaviour)
 public:
  static constexpr double kHidden = 0.5;  // seconds of game time hidden per blink
  static constexpr double kCycle = 1.0;   // seconds of game time from one blink to the next

  hl::ObjectRef btn;

  void update() override;

 private:
  hl::Task flash();
  double cycle_end_ = -1.0;
};

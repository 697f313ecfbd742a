// The options panel's switch for the desktop's tip cards, stored at once as quality is.
#pragma once

#include "platform/scene/component.h"

class TipCardsSwitch : public hl::Behaviour {
  HL_CLASS(TipCardsSwitch, hl::Behaviour)
 public:
  hl::ObjectRef OnMark;   // shown while the cards are on
  hl::ObjectRef OffMark;  // shown while they are off

  void on_enable() override;
  // 0 turns the cards on, 1 off.
  void Choose(int choice);

 private:
  void show_marks(bool off);
};

// The start-instructions panel that ends a level's intro and hands the level to the truck.
#pragma once

#include "platform/scene/component.h"

class Cutscene : public hl::Behaviour {
  HL_CLASS(Cutscene, hl::Behaviour)
 public:
  static hl::Ref<Cutscene> instance;

  hl::ObjectRef startInstuctionpanel;

  void awake() override;

  void Khtm();
};

// A phone call that opens a level: the phone rings, four dialog panels follow one another, then
// the start panel hands the level to the player.
#pragma once

#include <vector>

#include "platform/scene/component.h"
#include "platform/time/sequence.h"

class Ringing : public hl::Behaviour {
  HL_CLASS(Ringing, hl::Behaviour)
 public:
  hl::ObjectRef ringOb;
  std::vector<hl::ObjectRef> dialogs;  // at least 4, shown in index order

  void start() override;
  std::string content_error() const override;

 private:
  hl::Task Ringig();
};

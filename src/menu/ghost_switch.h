// The settings' ghost switch: whether a level's best run drives beside the player.
#pragma once

#include "platform/scene/component.h"

// Written at once, as the control map is, rather than with the panel's Save: the choice is
// one tap and Close has nothing of it to put back.
class GhostSwitch : public hl::Behaviour {
  HL_CLASS(GhostSwitch, hl::Behaviour)
 public:
  // The marks beside the two choices; the chosen one shows.
  hl::ObjectRef OnMark, OffMark;

  void on_enable() override;
  std::string content_error() const override;

  // 0 shows ghosts, 1 hides them ("GhostSetting").
  void SetGhosts(int off);
};

// The level panel's locks: unlocks the buttons of the levels up to "levels" and hides their
// lock images; holds the panel that says a level is locked.
#pragma once

#include <vector>

#include "platform/scene/component.h"

class LevelLockImages : public hl::Behaviour {
  HL_CLASS(LevelLockImages, hl::Behaviour)
 public:
  static hl::Ref<LevelLockImages> instance;
  std::vector<hl::ObjectRef> LockImage;  // element i: level i + 1
  // The Pick & Drop list's lock images, element i for level i + 1, shown and hidden with LockImage.
  std::vector<hl::ObjectRef> RouteLockImage;
  std::vector<hl::ObjectRef> LevelBtns;
  hl::ObjectRef LockPanel;
  int unlocklevelindex = 0;

  void awake() override;
  std::string content_error() const override;
  void on_enable() override;
  void start() override;
  void LockPanelOk();
};

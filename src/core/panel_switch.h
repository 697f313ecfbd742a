// Shows or hides a panel from a button of the scene, where no menu command does it.
#pragma once

#include "platform/scene/component.h"

class PanelSwitch : public hl::Behaviour {
  HL_CLASS(PanelSwitch, hl::Behaviour)
 public:
  hl::ObjectRef target;  // its own object when unset
  void Show();
  void Hide();

 private:
  hl::SceneObject& panel() const;
};

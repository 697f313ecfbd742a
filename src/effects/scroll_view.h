// Lets the level list scroll once its opening animation is over (bound to the animation's end),
// and opens the list at its top each time it is shown.
#pragma once

#include "platform/scene/component.h"
#include "platform/ui/scroll_list.h"

class ScrollView : public hl::Behaviour {
  HL_CLASS(ScrollView, hl::Behaviour)
 public:
  hl::Ref<hl::ScrollList> LevelScroll;

  void OnCompleteAnimation();

 protected:
  void on_enable() override;
};

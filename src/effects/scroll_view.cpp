#include "effects/scroll_view.h"

HL_DECLARE(ScrollView) {
  return hl::declare<ScrollView>("ScrollView")
      .field("LevelScroll", &ScrollView::LevelScroll)
      .op("OnCompleteAnimation", &ScrollView::OnCompleteAnimation);
}

void ScrollView::OnCompleteAnimation() { LevelScroll->set_enabled(true); }

// A list reopened where it was left puts other levels under the player's finger than the ones
// seen last time, and a tap meant for "1" opens "5".
void ScrollView::on_enable() {
  if (LevelScroll) LevelScroll->scroll_by(-LevelScroll->scroll());
}

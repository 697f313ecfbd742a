/*
 * Enables the level list when the registered op runs; LevelScroll must be set by then.
 */
#include "effects/scroll_view.h"

HL_DECLARE(ScrollView) {
  return hl::declare<ScrollView>("ScrollView")
      .field("LevelScroll", &ScrollView::LevelScroll)
      .op("OnCompleteAnimation", &ScrollView::OnCompleteAnimation);
}

void ScrollView::OnCompleteAnimation() { LevelScroll->set_enabled(true); }

/*
 * The first flash to resume after cycle_end_ hides btn, and that same sequence shows it again.
 */
#include "effects/indicator.h"

#include "platform/scene/context.h"
#include "platform/scene/object.h"
#include "platform/time/clock.h"

HL_DECLARE(Indicator) { return hl::declare<Indicator>("Indicator").field("btn", &Indicator::btn); }

void Indicator::update() { start_sequence(flash()); }

hl::Task Indicator::flash() {
  co_await hl::game_seconds(0);
  double now = context().clock.game_time();
  if (now + 1e-9 < cycle_end_) co_return;  // frame times do not add up exactly
  // Set before the wait, so flashes resuming meanwhile return: a blink at 10.0 blocks others until
  // 11.0.
  cycle_end_ = now + kCycle;
  btn->set_active(false);
  co_await hl::game_seconds(kHidden);
  btn->set_active(true);
}

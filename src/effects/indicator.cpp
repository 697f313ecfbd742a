/*
 * Each flash checks the shared cycle_end_, and the first to reach it claims the next cycle and
 * blinks btn.
 */
#include "effects/indicator.h"

#include "platform/engine.h"
#include "platform/scene/object.h"

HL_DECLARE(Indicator) { return hl::declare<Indicator>("Indicator").field("btn", &Indicator::btn); }

void Indicator::update() { start_sequence(flash()); }

hl::Task Indicator::flash() {
  co_await hl::game_seconds(0);
  double now = hl::engine().clock.game_time();
  if (now + 1e-9 < cycle_end_) co_return;  // frame times do not add up exactly
  // Claimed before the wait below, so flashes resuming while the marker is hidden return early.
  cycle_end_ = now + kCycle;
  btn->set_active(false);
  co_await hl::game_seconds(kHidden);
  btn->set_active(true);
}

#include "effects/moving_arrows.h"

#include "platform/scene/object.h"

HL_DECLARE(MovingArrows) {
  return hl::declare<MovingArrows>("MovingArrows")
      .field("one", &MovingArrows::one)
      .field("two", &MovingArrows::two)
      .field("three", &MovingArrows::three)
      .field("speed", &MovingArrows::speed);
}

void MovingArrows::start() { start_sequence(load()); }

hl::Task MovingArrows::load() {
  // Each round shows the first arrow in the frame the last one ends, so the cycle has no gap.
  for (;;) {
    one->set_active(true);
    two->set_active(false);
    three->set_active(false);
    co_await hl::game_seconds(speed);
    one->set_active(false);
    two->set_active(true);
    three->set_active(false);
    co_await hl::game_seconds(speed);
    one->set_active(false);
    two->set_active(false);
    three->set_active(true);
    co_await hl::game_seconds(speed);
  }
}

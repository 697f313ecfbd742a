/*
 * A sequence launched at start sleeps for myTime on the game clock, then has the world destroy
 * this object.
 */
#include "effects/destroyer.h"

#include "platform/scene/context.h"
#include "platform/scene/object.h"
#include "platform/scene/world.h"

HL_DECLARE(Destroyer) { return hl::declare<Destroyer>("Destroyer").field("myTime", &Destroyer::myTime); }

void Destroyer::start() { start_sequence(expire()); }

hl::Task Destroyer::expire() {
  co_await hl::game_seconds(myTime);
  context().world.destroy(object());
}

/*
 * Enabling and disabling share one loop over the listed objects, which skips a reference that is
 * not set.
 */
#include "core/shows_along.h"

#include "platform/scene/object.h"

HL_DECLARE(ShowsAlong) { return hl::declare<ShowsAlong>("ShowsAlong").field("Shows", &ShowsAlong::Shows); }

void ShowsAlong::on_enable() { show(true); }

void ShowsAlong::on_disable() { show(false); }

void ShowsAlong::show(bool shown) {
  for (hl::ObjectRef& o : Shows)
    if (o) o->set_active(shown);
}

/*
 * Fadekhtm hides fadeimg and disables this component, leaving both off until something enables
 * them again.
 */
#include "effects/fade.h"

#include "platform/scene/object.h"

HL_DECLARE(fade) { return hl::declare<fade>("fade").field("fadeimg", &fade::fadeimg).op("Fadekhtm", &fade::Fadekhtm); }

void fade::Fadekhtm() {
  fadeimg->set_active(false);
  set_enabled(false);
}

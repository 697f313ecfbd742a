/*
 * The two halves of a cut, each switching both objects at once; any wait between them is the
 * caller's.
 */
#include "missions/camera_tour.h"

#include "platform/scene/object.h"

namespace haulage {

void fade_out_of(hl::ObjectRef fadeimg, hl::ObjectRef shot) {
  fadeimg->set_active(true);
  shot->set_active(false);
}

void fade_into(hl::ObjectRef fadeimg, hl::ObjectRef shot) {
  fadeimg->set_active(false);
  shot->set_active(true);
}

}  // namespace haulage

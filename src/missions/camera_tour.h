// The cut between two shots of a camera tour: the fade image covers the screen as one shot goes
// off, then uncovers the next.
#pragma once

#include "platform/scene/handle.h"

namespace haulage {

// Fade image on, shot off.
void fade_out_of(hl::ObjectRef fadeimg, hl::ObjectRef shot);
// Fade image off, shot on.
void fade_into(hl::ObjectRef fadeimg, hl::ObjectRef shot);

}  // namespace haulage

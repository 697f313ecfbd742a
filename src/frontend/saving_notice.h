// The banner that tells the player saving is paused, or has resumed.
#pragma once

#include <vector>

#include "frontend/ui_layer.h"

namespace hl {

// The store's notice as a banner at the top of the canvas; none when there is nothing to say
// or no engine is running.
std::vector<OverlayItem> saving_notice_items(glm::vec2 canvas);

}  // namespace hl

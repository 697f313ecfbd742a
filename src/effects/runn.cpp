#include "effects/runn.h"

#include "platform/scene/context.h"
#include "platform/scene/object.h"
#include "platform/time/clock.h"

HL_DECLARE(runn) { return hl::declare<runn>("runn").field("scrollSpeed", &runn::scrollSpeed); }

void runn::start() { rend = hl::Ref<hl::MeshRenderer>(scene_object().get<hl::MeshRenderer>()); }

void runn::update() {
  // From the game clock alone, so a paused game freezes the scroll; deliberately not wrapped.
  float t = static_cast<float>(context().clock.game_time());
  rend->material().offset = {0.0f, t * scrollSpeed};
}

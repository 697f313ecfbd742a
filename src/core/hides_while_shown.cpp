/*
 * Keeps a list of the objects it hid on being enabled and shows exactly those again on being
 * disabled; notices found by tag never enter that list.
 */
#include "core/hides_while_shown.h"

#include "platform/scene/context.h"
#include "platform/scene/object.h"
#include "platform/scene/world.h"

HL_DECLARE(HidesWhileShown) {
  return hl::declare<HidesWhileShown>("HidesWhileShown")
      .field("Hides", &HidesWhileShown::Hides)
      .field("Closes", &HidesWhileShown::Closes);
}

void HidesWhileShown::on_enable() {
  // Notices are gathered first and hidden afterwards, so no object changes state while the world
  // is being walked.
  std::vector<hl::ObjectRef> notices;
  if (!Closes.empty())
    context().world.for_each_object([&](hl::SceneObject& o) {
      if (o.active_in_hierarchy() && o.tag() == Closes && &o != &scene_object()) notices.emplace_back(&o);
    });
  for (hl::ObjectRef& o : notices)
    if (o) o->set_active(false);
  for (hl::ObjectRef& o : Hides)
    if (o && o->active_self()) {
      o->set_active(false);
      hidden_.push_back(o);
    }
}

void HidesWhileShown::on_disable() {
  std::vector<hl::ObjectRef> back;
  back.swap(hidden_);
  for (hl::ObjectRef& o : back)
    if (o) o->set_active(true);
}

#include "core/hides_while_shown.h"

#include "platform/scene/object.h"

HL_DECLARE(HidesWhileShown) {
  return hl::declare<HidesWhileShown>("HidesWhileShown").field("Hides", &HidesWhileShown::Hides);
}

void HidesWhileShown::on_enable() {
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

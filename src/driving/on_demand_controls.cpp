#include "driving/on_demand_controls.h"

#include "platform/input/input.h"
#include "platform/scene/context.h"
#include "platform/scene/object.h"
#include "platform/ui/widgets.h"

HL_DECLARE(OnDemandControls) {
  return hl::declare<OnDemandControls>("OnDemandControls").field("Controls", &OnDemandControls::Controls);
}

void OnDemandControls::update() {
  const bool keys = context().input.keys_last;
  if (keys != hidden_) show(!keys);
}

// Only the pictures and texts go: the buttons stay where they are, so that a finger or the
// mouse that lands on one both drives and brings the controls back, and whatever else shows or
// hides the controls (a mission, the control type) keeps its say.
void OnDemandControls::show(bool shown) {
  hidden_ = !shown;
  if (shown) {
    for (hl::Ref<hl::Component>& c : put_out_)
      if (c) c->set_enabled(true);
    put_out_.clear();
    return;
  }
  std::vector<hl::SceneObject*> stack;
  for (hl::ObjectRef& c : Controls)
    if (c) stack.push_back(c.get());
  while (!stack.empty()) {
    hl::SceneObject* o = stack.back();
    stack.pop_back();
    for (auto& c : o->components())
      if ((hl::component_cast<hl::Image>(c.get()) || hl::component_cast<hl::Text>(c.get())) && c->enabled()) {
        c->set_enabled(false);
        put_out_.push_back(hl::Ref<hl::Component>(c.get()));
      }
    for (int i = 0; i < o->child_count(); ++i) stack.push_back(&o->child(i));
  }
}

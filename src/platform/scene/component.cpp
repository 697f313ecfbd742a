/*
 * Connects a component to the world and the scheduler. The enabled flag is kept here, but the
 * world is told of each change and acts on it. Sequences and delayed calls go to the scheduler
 * along with the component they belong to.
 */
#include "platform/scene/component.h"

#include <cassert>

#include "platform/scene/object.h"
#include "platform/scene/world.h"
#include "platform/time/scheduler.h"

namespace hl {

const ClassInfo& Component::static_info() {
  // Built on the first call, so static initialisers can ask for it in any order.
  static const ClassInfo info = [] {
    ClassInfo c;
    c.name = "Component";
    return c;
  }();
  return info;
}
[[maybe_unused]] static const Registrar component_registrar{&Component::static_info};

HL_DECLARE(Behaviour) { return hl::declare<Behaviour>("Behaviour"); }

const Context& Behaviour::context() const {
  assert(context_ && "the behaviour is on no object of an engine's world");
  return *context_;
}

void Component::set_enabled(bool on) {
  if (enabled_ == on) return;
  // Stored before the world is told, so that it sees the new state.
  enabled_ = on;
  if (owner_.alive()) world().on_enabled_changed(*this);
}

bool Component::active_and_enabled() const {
  SceneObject* o = owner_.get();
  return enabled_ && o && o->active_in_hierarchy();
}

void Component::start_sequence(Task task) { scheduler().start(*this, std::move(task)); }
void Component::stop_all_sequences() { scheduler().stop_all(*this); }

void Component::invoke(std::string_view operation, double seconds) {
  // Looked up now, so an unknown name throws here and nothing is scheduled.
  const OpInfo* op = info().find_op(operation);
  if (!op) throw MissingReference(info().name + " has no operation '" + std::string(operation) + "' to call later");
  scheduler().invoke(*this, *op, seconds);
}

void Component::cancel_invoke(std::string_view operation) { scheduler().cancel_invoke(*this, operation); }
bool Component::is_invoking(std::string_view operation) const { return scheduler().is_invoking(*this, operation); }

}  // namespace hl

// Events: the bindings of a button, slider or animation to named public operations.
#pragma once

#include <vector>

#include "platform/scene/class_info.h"
#include "platform/scene/handle.h"
#include "platform/scene/value.h"

namespace hl {

// One binding: an operation of a class on a target object, with an optional fixed
// argument. Without one, the operation receives the event's own value (a slider's new
// value), when it takes an argument.
struct Binding {
  ObjectRef target;
  const ClassInfo* cls = nullptr;
  const OpInfo* op = nullptr;
  Value arg;
};

class Event {
 public:
  std::vector<Binding> bindings;
  // Calls every binding in order; a target that is gone is skipped.
  void fire(const Value& value = {}) const;
  bool empty() const { return bindings.empty(); }
};

// Scene data: [{"target": "#id", "call": "Class.Operation", "arg": 3}, ...]; the target
// defaults to the object that carries the event.
template <>
struct FieldTraits<Event> {
  static constexpr const char* name = "event bindings";
  static void load(Event& v, const Json& j, LoadContext& c);
};

}  // namespace hl

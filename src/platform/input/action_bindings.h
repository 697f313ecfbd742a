// Shortcuts: when a held action of the control map starts (Escape, H, C, M, a pad button), or
// was tapped since the last frame (down and up again in between), the first matching entry
// whose condition holds calls its bindings, once.
#pragma once

#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/event.h"

namespace hl {

// Scene data: {"action": "pause", "when_active": "#pause_panel", "on_press": [bindings]}.
// Without "when_active" the entry always applies; entries are tried in order and one frame
// fires at most one of them.
struct ActionBinding {
  std::string action;
  ObjectRef when_active;
  Event on_press;
};

template <>
struct FieldTraits<ActionBinding> {
  static constexpr const char* name = "action binding";
  static void load(ActionBinding& v, const Json& j, LoadContext& c);
};

class ActionBindings : public Behaviour {
  HL_CLASS(ActionBindings, Behaviour)
 public:
  std::vector<ActionBinding> bindings;
  void update() override;

 private:
  std::vector<std::string> held_;  // actions held last frame
};

}  // namespace hl

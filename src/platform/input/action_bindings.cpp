#include "platform/input/action_bindings.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/input/input.h"
#include "platform/scene/object.h"
#include "platform/scene/scene_loader.h"

namespace hl {

HL_DECLARE(ActionBindings) {
  return hl::declare<ActionBindings>("ActionBindings").field("bindings", &ActionBindings::bindings);
}

void FieldTraits<ActionBinding>::load(ActionBinding& v, const Json& j, LoadContext& c) {
  if (!j.is_object()) c.fail("an action binding must be a JSON object");
  for (auto& [key, value] : j.items()) {
    if (key == "action")
      v.action = detail::json_text(value, c);
    else if (key == "when_active")
      v.when_active = c.object(value);
    else if (key == "on_press")
      FieldTraits<Event>::load(v.on_press, value, c);
    else
      c.fail("unknown key '" + key + "' in an action binding");
  }
  if (v.action.empty()) c.fail("an action binding needs an \"action\"");
}

void ActionBindings::update() {
  const Input& in = input();
  std::vector<std::string> pressed;
  for (const ActionBinding& b : bindings) {
    bool now = in.key(b.action);
    bool before = std::find(held_.begin(), held_.end(), b.action) != held_.end();
    // A tap that went down and up again between two frames counts as a press too.
    if ((in.pressed(b.action) || (now && !before)) &&
        std::find(pressed.begin(), pressed.end(), b.action) == pressed.end())
      pressed.push_back(b.action);
  }
  held_.clear();
  for (const ActionBinding& b : bindings)
    if (in.key(b.action) && std::find(held_.begin(), held_.end(), b.action) == held_.end()) held_.push_back(b.action);
  // One key can start several actions (Escape is pause and back); the first entry that
  // applies wins and the rest wait for the next press, or the second action would undo the
  // first in the same frame.
  for (const ActionBinding& b : bindings) {
    if (std::find(pressed.begin(), pressed.end(), b.action) == pressed.end()) continue;
    if (b.when_active.id().generation != 0 && !(b.when_active && b.when_active->active_in_hierarchy())) continue;
    b.on_press.fire();
    return;
  }
}

}  // namespace hl

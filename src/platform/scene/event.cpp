/*
 * Turns the bindings in scene data into direct pointers, then calls them when the event fires.
 * Loading resolves class, operation and target once and rejects what does not fit, so firing needs
 * no name lookups. Targets can still vanish after loading, so firing checks the object and its
 * component again and skips a binding that lost either.
 */
#include "platform/scene/event.h"

#include <nlohmann/json.hpp>

#include "platform/scene/object.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/world.h"

namespace hl {

void Event::fire(const Value& value) const {
  // A handler may rebind the event it was called from; work on a copy.
  std::vector<Binding> calls = bindings;
  for (const Binding& b : calls) {
    SceneObject* o = b.target.get();
    if (!o) continue;
    Component* c = o->find_component(*b.cls);
    if (!c) continue;
    // An argument fixed in the binding wins: with 3 bound, fire(7) passes 3. The fired value is
    // used only when none was bound.
    const Value& arg = std::holds_alternative<std::monostate>(b.arg) ? value : b.arg;
    world().guarded(*c, b.op->name.c_str(), [&] { b.op->call(*c, arg); });
  }
}

void FieldTraits<Event>::load(Event& v, const Json& j, LoadContext& ctx) {
  v.bindings.clear();
  std::size_t n = detail::json_array_size(j, ctx);
  for (std::size_t i = 0; i < n; ++i) {
    const Json& b = j[i];
    // The steps after each check use what it established, such as a non-null class, so they rely
    // on ctx.fail not returning.
    if (!b.is_object() || !b.contains("call")) ctx.fail("a binding needs \"call\": \"Class.Operation\"");
    for (auto& [key, value] : b.items())
      if (key != "target" && key != "call" && key != "arg") ctx.fail("unknown key '" + key + "' in a binding");
    std::string call = detail::json_text(b["call"], ctx);
    std::size_t dot = call.find('.');
    if (dot == std::string::npos) ctx.fail("binding '" + call + "' must read Class.Operation");
    Binding out;
    out.cls = ClassRegistry::get().find(call.substr(0, dot));
    if (!out.cls) ctx.fail("binding '" + call + "': unknown class '" + call.substr(0, dot) + "'");
    // find_op also searches base classes, so a binding may name an inherited operation.
    out.op = out.cls->find_op(call.substr(dot + 1));
    if (!out.op)
      ctx.fail("binding '" + call + "': " + out.cls->name + " has no operation '" + call.substr(dot + 1) + "'");
    // With no "target" key, the binding points at the object being loaded.
    out.target = b.contains("target") ? ctx.object(b["target"]) : ObjectRef(ctx.current_object());
    if (!out.target) ctx.fail("binding '" + call + "' has no target object");
    if (!out.target->find_component(*out.cls))
      ctx.fail("binding '" + call + "': target '" + out.target->name() + "' has no " + out.cls->name);
    if (b.contains("arg")) {
      const Json& a = b["arg"];
      // Integers are tested first because is_number() is true for them too, and 3 would otherwise
      // be stored as a float. Flags become 1 or 0.
      if (a.is_number_integer())
        out.arg = detail::json_int(a, ctx);
      else if (a.is_number())
        out.arg = detail::json_float(a, ctx);
      else if (a.is_string())
        out.arg = a.get<std::string>();
      else if (a.is_boolean())
        out.arg = a.get<bool>() ? 1 : 0;
      else
        ctx.fail("a binding's arg must be a number, a flag or a text");
    }
    v.bindings.push_back(std::move(out));
  }
}

}  // namespace hl

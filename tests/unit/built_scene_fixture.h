// Small scenes built object by object on the game's engine, for behaviours whose scene data
// is only a handful of objects: making objects, tagged bodies to enter triggers, and stepping
// to a moment of game time.
#pragma once

#include <string>

#include "menu_fixture.h"
#include "platform/physics/collider.h"
#include "platform/scene/object.h"
#include "platform/scene/world.h"

namespace game::test {

class BuiltSceneTest : public GameTest {
 protected:
  hl::SceneObject& make(const std::string& name, bool active = true, hl::ObjectRef parent = {}) {
    hl::SceneObject& o = engine.world.create(name, parent);
    o.set_active(active);
    return o;
  }
  hl::ObjectRef ref(const std::string& name, bool active = true, hl::ObjectRef parent = {}) {
    return hl::ObjectRef(&make(name, active, parent));
  }
  template <class T>
  T& make_with(const std::string& name, bool active = true) {
    return make(name, active).add<T>();
  }
  // A collider on an object with that tag, to hand to a trigger hook.
  hl::Collider& body(const std::string& tag) {
    hl::SceneObject& o = make("Body " + tag);
    o.set_tag(tag);
    return o.add<hl::BoxCollider>();
  }
  double now() const { return engine.clock.game_time(); }
  // Runs frames until `seconds` of game time have passed since `since`.
  void run_to(double since, double seconds) {
    while (now() < since + seconds - 1e-9) frames(1);
  }
};

}  // namespace game::test

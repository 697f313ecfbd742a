// Components that keep one object for the whole run: the first registers and survives
// scene loads, a later copy removes its own object.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include "platform/scene/world.h"

namespace hl {

// Call from awake. Returns true for the object that keeps the access point. A copy is
// disabled at once, so it runs no hook before its object goes at the end of the frame.
// Only a scene root carries its children across scene loads.
template <class T>
bool keep_first_instance(T& self, Ref<T>& instance) {
  self.scene_object().set_survives_scene_load(true);
  // A handle kept from an earlier engine of the process may name an unrelated object now.
  SceneObject* kept = instance.object().get();
  bool alive = kept && kept->find_component(T::static_info()) == instance.get();
  if (alive && instance.get() != &self) {
    world().destroy(self.object());
    self.set_enabled(false);
    return false;
  }
  instance = Ref<T>(&self);
  return true;
}

}  // namespace hl

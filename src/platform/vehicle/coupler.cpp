/*
 * Keeps its object on the current player vehicle's hitch before each step, and deactivates it when
 * that vehicle has a shown trailer coupled.
 */
#include "platform/vehicle/coupler.h"

#include "platform/physics/collider.h"
#include "platform/scene/object.h"
#include "platform/vehicle/trailer.h"
#include "platform/vehicle/vehicle_controller.h"

namespace hl {

HL_DECLARE(Coupler) { return hl::declare<Coupler>("Coupler"); }

void Coupler::prepare_step() {
  SceneObject& me = scene_object();
  if (!me.active_in_hierarchy() || !enabled()) return;
  VehicleController* v = VehicleController::player();
  if (!v) return;
  // A coupled trailer whose object is hidden counts as none, so the coupler keeps riding.
  if (Trailer* t = v->trailer(); t && t->scene_object().active_in_hierarchy()) {
    me.set_active(false);
    return;
  }
  // The pose is set only on attaching; a new player vehicle fails this test and takes the coupler
  // over.
  if (me.parent().get() == &v->scene_object()) return;
  me.set_parent(v->object());
  me.set_local_position(v->hitch);
  me.set_local_rotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

std::string Coupler::content_error() const {
  const Collider* c = scene_object().get<Collider>();
  if (!c || c->is_trigger) return "a coupler needs a solid collider on the same object";
  return {};
}

}  // namespace hl

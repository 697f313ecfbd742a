/*
 * Couples a trailer to a truck and brakes its wheels around each physics step. prepare_step makes
 * or drops the hitch to match `truck`, before_step sets the wheel brakes from the truck's braking
 * share, and after_step notes the pose the step left. The hitch decides whether the trailer counts
 * as coupled; `truck` alone is a request that the next prepare_step carries out.
 */
#include "platform/vehicle/trailer.h"

#include <algorithm>

#include "platform/physics/rigid_body.h"
#include "platform/scene/object.h"
#include "platform/vehicle/vehicle_controller.h"

namespace hl {

namespace {

constexpr float kRollingBrake = 0.02f;  // share of full braking that a rolling trailer always feels

}  // namespace

HL_DECLARE(Trailer) {
  return hl::declare<Trailer>("Trailer")
      .field("hitch", &Trailer::hitch)
      .field("jackknife_limit", &Trailer::jackknife_limit)
      .field("brake_force", &Trailer::brake_force)
      .field("truck", &Trailer::truck)
      .field("follow_player", &Trailer::follow_player)
      .op("CoupleToPlayer", &Trailer::couple_to_player)
      .op("Uncouple", &Trailer::uncouple);
}

RigidBody& Trailer::body() const {
  auto* b = scene_object().get<RigidBody>();
  if (!b) throw MissingReference("trailer '" + scene_object().name() + "' has no RigidBody");
  return *b;
}

// uncouple() clears `truck`, so it must run before the new truck is stored. The hitch is made
// last, once follow_truck() has brought the two coupling points together.
void Trailer::couple(VehicleController& t) {
  if (coupled()) uncouple();
  if (Trailer* earlier = t.trailer(); earlier && earlier != this) earlier->uncouple();
  truck = Ref<VehicleController>(&t);
  t.trailer_ = Ref<Trailer>(this);
  follow_truck();
  hitch_ = std::make_unique<Hitch>(t.body(), t.hitch, body(), hitch, jackknife_limit);
}

void Trailer::couple_to_player() {
  if (VehicleController* v = VehicleController::player()) couple(*v);
}

void Trailer::uncouple() {
  if (VehicleController* t = truck.get(); t && t->trailer_.get() == this) t->trailer_ = Ref<Trailer>();
  truck = Ref<VehicleController>();
  hitch_.reset();
}

VehicleController* Trailer::coupled_to() const { return hitch_ ? truck.get() : nullptr; }

float Trailer::swing_degrees() const { return hitch_ ? hitch_->swing_degrees() : 0.0f; }

void Trailer::follow_truck() {
  VehicleController* t = truck.get();
  if (!t) return;
  const SceneObject& cab = t->scene_object();
  SceneObject& me = scene_object();
  glm::vec3 target = cab.transform_point(t->hitch);
  // The rotation goes first because the offset from origin to hitch turns with it. For an
  // unturned, unscaled cab at the origin, hitches (0, 1, -2.5) and (0, 1, 4) put the trailer at
  // (0, 0, -6.5).
  me.set_rotation(cab.rotation());
  me.set_position(target - (me.transform_point(hitch) - me.position()));
  auto* a = cab.get<RigidBody>();
  auto* b = me.get<RigidBody>();
  if (a && b) {
    b->set_velocity(a->velocity());
    b->set_angular_velocity(a->angular_velocity());
  }
}

void Trailer::prepare_step() {
  if (follow_player && !hitch_ && scene_object().active_in_hierarchy())
    truck = Ref<VehicleController>(VehicleController::player());
  // A `truck` that no longer resolves while the hitch still exists ends the coupling here.
  VehicleController* t = truck.get();
  if (t && !hitch_)
    couple(*t);
  else if (!t && hitch_)
    uncouple();
}

void Trailer::before_step(float dt) {
  VehicleController* t = coupled_to();

  auto* b = scene_object().get<RigidBody>();
  if (!b || !wheels_.ready(*b)) return;
  wheels_.set_partner(t ? t->scene_object().get<RigidBody>() : nullptr);
  // Uncoupled, the parking brake holds the trailer.
  float share = std::max(t ? t->braking() : 1.0f, kRollingBrake);
  const int n = wheels_.count();
  for (int i = 0; i < n; ++i) {
    wheels_.set_engine_force(i, 0.0f);
    // With 20000 N on four wheels, each gets 5000 N uncoupled and 100 N behind a truck that is not
    // braking.
    wheels_.set_brake(i, share * brake_force / static_cast<float>(n), dt);
  }
  wheels_.update(dt);
}

void Trailer::after_step(float) {
  wheels_.show();
  // VehicleController::body_placed() compares this: an unchanged version means the trailer was not
  // placed since the step, so it goes along with its truck.
  seen_version_ = scene_object().pose_version();
}

std::string Trailer::content_error() const {
  if (!scene_object().get<RigidBody>()) return "a trailer needs a RigidBody on the same object";
  if (WheelSet::find(scene_object(), true).empty()) return "a trailer needs wheels: Wheel components on its children";
  // The negated range refuses NaN as well.
  if (!(jackknife_limit > 0 && jackknife_limit <= 90))
    return "jackknife_limit must be above 0 and at most 90 degrees (got " + detail::format_float(jackknife_limit) + ")";
  if (brake_force < 0) return "brake_force must not be negative (got " + detail::format_float(brake_force) + ")";
  return {};
}

}  // namespace hl

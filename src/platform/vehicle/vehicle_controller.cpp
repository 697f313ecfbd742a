/*
 * Turns driving input into engine force, brake and steering angle for the wheels. before_step does
 * this ahead of each physics step: it settles who is driving, moves the steering, lets the
 * throttle change the gear, then shares the forces among the wheels; after_step caps the resulting
 * speed. The gear is shared state that the lever operations and before_step both change, and pull_
 * and braking_ keep the last step's result for readers such as the truck's sound. set_speed and
 * body_placed carry a coupled trailer along.
 */
#include "platform/vehicle/vehicle_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/input/input.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/object.h"
#include "platform/scene/world.h"
#include "platform/vehicle/trailer.h"
#include "platform/vehicle/vehicle_system.h"

namespace hl {

namespace {

constexpr float kControllerKmh = 3.6f;  // km/h per m/s
// A coasting truck slows as if braked this gently (rolling resistance).
constexpr float kControllerRollingBrake = 0.02f;
// Beyond this share of its speed limit the engine's pull fades, to nothing at the limit.
constexpr float kPullFade = 0.6f;
constexpr float kSteerRate = 2.5f;             // steering follows the input at this many full turns a second
constexpr float kSteerFadeSpeed = 80.0f;       // km/h at which the steering turns only half as far
constexpr float kControllerStandstill = 1.0f;  // km/h below which the truck stands
// Seconds the throttle is held against the gear with the truck standing before the gear changes.
constexpr float kShiftSeconds = 0.4f;
// A held steer: seconds from centre to the lock and from the lock back to centre, the sideways
// acceleration the lock allows at speed (m/s^2), and the share of full steer it keeps at any
// speed.
constexpr float kHeldTurnSeconds = 0.5f;
constexpr float kHeldCentreSeconds = 0.25f;
constexpr float kHeldSideways = 2.5f;
constexpr float kHeldLeastLock = 0.1f;

}  // namespace

HL_DECLARE(VehicleController) {
  return hl::declare<VehicleController>("VehicleController")
      .field("top_speed", &VehicleController::top_speed)
      .field("max_engine_torque", &VehicleController::max_engine_torque)
      .field("drive_ratio", &VehicleController::drive_ratio)
      .field("brake_force", &VehicleController::brake_force)
      .field("handbrake_force", &VehicleController::handbrake_force)
      .field("reverse_speed", &VehicleController::reverse_speed)
      .field("max_steer_angle", &VehicleController::max_steer_angle)
      .field("engine_running", &VehicleController::engine_running)
      .field("gear", &VehicleController::gear)
      .field("indicators", &VehicleController::indicators)
      .field("low_beam", &VehicleController::low_beam)
      .field("high_beam", &VehicleController::high_beam)
      .field("hitch", &VehicleController::hitch)
      .field("hood_camera", &VehicleController::hood_camera)
      .field("wheel_camera", &VehicleController::wheel_camera)
      .op("StartEngine", &VehicleController::start_engine)
      .op("StopEngine", &VehicleController::stop_engine)
      .op("GearUp", &VehicleController::gear_up)
      .op("GearDown", &VehicleController::gear_down)
      .op("SetSpeed", &VehicleController::set_speed)
      .op("MakePlayer", &VehicleController::make_player)
      .kind("vehicle")
      .prop("vehicle.topspeed", PropShape::number(),
            [](VehicleController& v) { return detail::format_float(v.top_speed); })
      .prop("vehicle.torque", PropShape::number(),
            [](VehicleController& v) { return detail::format_float(v.max_engine_torque); })
      .prop("vehicle.speed", PropShape::number(), [](VehicleController& v) { return detail::format_float(v.speed()); })
      .prop("vehicle.engine", PropShape::one_of("on|off"),
            [](VehicleController& v) { return std::string(v.engine_running ? "on" : "off"); })
      .prop("vehicle.gear", PropShape::one_of("first|neutral|reverse"),
            [](VehicleController& v) {
              // Words stand in the order of the enum's values: 0 first, 1 neutral, 2 reverse.
              return detail::enum_word(v.gear, {"first", "neutral", "reverse"});
            })
      .prop("vehicle.indicator", PropShape::one_of("off|left|right|all"), [](VehicleController& v) {
        // Indexed by the enum's value, where 1 is right and 2 is left, so this order differs from
        // the one in the shape above and must stay so.
        return detail::enum_word(v.indicators, {"off", "right", "left", "all"});
      });
}

VehicleController* VehicleController::player() {
  VehicleSystem* s = VehicleSystem::current();
  return s ? s->player() : nullptr;
}

VehicleController* VehicleController::first_found() { return world().find<VehicleController>(); }

void VehicleController::make_player() {
  if (VehicleSystem* s = VehicleSystem::current()) s->activated(*this);
}

// Makes this the player vehicle when its object goes from inactive to active in the hierarchy. The
// test looks at the object and not at the component's own flag, so switching the component alone
// on an active object that was already noted changes nothing.
void VehicleController::on_enabled_changed() {
  SceneObject* o = object().get();
  bool active = o && o->active_in_hierarchy();
  if (active && !was_active_) make_player();
  was_active_ = active;
}

// Up goes reverse, neutral, first and stays at first; gear_down runs the same row the other way
// and stays at reverse.
void VehicleController::gear_up() { gear = gear == Gear::Reverse ? Gear::Neutral : Gear::First; }

void VehicleController::gear_down() { gear = gear == Gear::First ? Gear::Neutral : Gear::Reverse; }

// For callers that cannot go on without a body. The stepping and speed methods look it up
// themselves and tolerate its absence.
RigidBody& VehicleController::body() const {
  auto* b = scene_object().get<RigidBody>();
  if (!b) throw MissingReference("vehicle '" + scene_object().name() + "' has no RigidBody");
  return *b;
}

// The length of the whole velocity, so it has no sign and includes sideways and vertical motion;
// forward_speed gives the signed part along the heading, negative when rolling backwards.
float VehicleController::speed() const {
  auto* b = scene_object().get<RigidBody>();
  return b && b->simulated() ? glm::length(b->velocity()) * kControllerKmh : 0.0f;
}

float VehicleController::forward_speed() const {
  auto* b = scene_object().get<RigidBody>();
  return b ? glm::dot(b->velocity(), scene_object().forward()) * kControllerKmh : 0.0f;
}

// The lock narrows evenly with speed: three quarters of max_steer_angle at 40 km/h, half from 80
// km/h on.
float VehicleController::full_steer_angle() const {
  return glm::radians(max_steer_angle) * (1.0f - 0.5f * std::min(1.0f, std::fabs(forward_speed()) / kSteerFadeSpeed));
}

// Mean position of the steered wheels less that of the others, along the truck's own z. Steered
// wheels at 2.0 and the others at -1.0 and -2.2 give 2.0 + 1.6 = 3.6 m. The result is kept after
// the first call, so wheels moved later do not change it.
float VehicleController::wheelbase() const {
  if (wheelbase_ > 0.0f) return wheelbase_;
  const SceneObject& o = scene_object();
  float front = 0.0f, rear = 0.0f;
  int fronts = 0, rears = 0;
  for (const Wheel* w : WheelSet::find(o, true)) {
    const float z = o.inverse_transform_point(w->scene_object().position()).z;
    (w->steer ? front : rear) += z;
    ++(w->steer ? fronts : rears);
  }
  const float base =
      fronts > 0 && rears > 0 ? front / static_cast<float>(fronts) - rear / static_cast<float>(rears) : 0.0f;
  // With one of the two groups missing, or the groups half a metre apart or less, 4 m stands in,
  // so callers get a positive length.
  wheelbase_ = base > 0.5f ? base : 4.0f;
  return wheelbase_;
}

float VehicleController::held_steer_lock() const {
  const float full = full_steer_angle();
  const float mps = std::fabs(forward_speed()) / kControllerKmh;
  // Nearly at rest, full lock is allowed; this also keeps the division below away from zero.
  if (!(full > 0.0f) || mps < 0.1f) return 1.0f;
  // The angle whose circle pulls kHeldSideways sideways at this speed.
  const float angle = std::atan(wheelbase() * kHeldSideways / (mps * mps));
  // At 36 km/h (10 m/s) with a 4 m wheelbase the angle is atan(10 / 100), about 5.7 degrees. With
  // max_steer_angle 40 the full angle there is 31 degrees, so the share is about 0.18.
  return std::clamp(angle / full, kHeldLeastLock, 1.0f);
}

void VehicleController::set_speed(float kmh) {
  RigidBody& b = body();
  Trailer* t = trailer();
  RigidBody* tb = t ? &t->body() : nullptr;
  // Zero or less stops truck and trailer dead, spin included.
  if (kmh <= 0.0f) {
    for (RigidBody* r : {&b, tb})
      if (r) {
        r->set_velocity(glm::vec3(0.0f));
        r->set_angular_velocity(glm::vec3(0.0f));
      }
    return;
  }
  glm::vec3 v = b.velocity();
  // Keeps the direction of travel; almost at rest there is none to keep, so the heading is used,
  // reversed in reverse gear.
  glm::vec3 direction =
      glm::length(v) > 0.01f ? glm::normalize(v) : scene_object().forward() * (gear == Gear::Reverse ? -1.0f : 1.0f);
  b.set_velocity(direction * (kmh / kControllerKmh));
  // The trailer gets the same velocity, otherwise the hitch would have to drag it up to speed.
  if (tb) tb->set_velocity(direction * (kmh / kControllerKmh));
}

// Remembers the input as it is now. before_step ends the hold once one of the three values differs
// while this is the player vehicle, so a key already down when the hold begins does not release
// it.
void VehicleController::hold_brake_until_input() {
  const Input& in = input();
  brake_hold_ = true;
  held_throttle_ = in.throttle;
  held_steer_ = in.steer;
  held_handbrake_ = in.handbrake;
}

void VehicleController::before_step(float dt) {
  auto* b = scene_object().get<RigidBody>();
  if (!b || !wheels_.ready(*b)) {
    // Cleared so that readers do not see the values of an earlier step.
    braking_ = 0.0f;
    pull_ = 0.0f;
    return;
  }
  Trailer* t = trailer();
  // Set anew each step because the trailer may have been coupled or uncoupled since; null clears
  // the partner.
  wheels_.set_partner(t ? t->scene_object().get<RigidBody>() : nullptr);

  const Input& in = input();
  if (brake_hold_ && active_and_enabled() && player() == this &&
      (in.throttle != held_throttle_ || in.steer != held_steer_ || in.handbrake != held_handbrake_))
    brake_hold_ = false;
  // Without a driver, or during a hold, throttle and steer count as 0: the wheels turn back to
  // centre and no engine force is applied.
  const bool driven = active_and_enabled() && player() == this && !brake_hold_;
  const float throttle = driven ? std::clamp(in.throttle, -1.0f, 1.0f) : 0.0f;
  const float steer_target = driven ? std::clamp(in.steer, -1.0f, 1.0f) : 0.0f;
  const bool handbrake = brake_hold_ || (driven && in.handbrake);
  if (driven && in.steer_held) {
    const float lock = held_steer_lock();
    const float target = steer_target * lock;
    // Towards the lock at the turning rate; back towards centre at the centring rate, and from
    // beyond a lock that narrowed with speed (or a steer set before) at the rate of full lock.
    const bool turning = target != 0.0f && (steer_ == 0.0f || (target > 0.0f) == (steer_ > 0.0f)) &&
                         std::fabs(target) > std::fabs(steer_);
    // Scaled by the lock, so reaching it takes half a second whatever its size: with lock 0.5 and
    // steps of 0.02 s, each adds 0.02. Steering to the opposite side uses the centring rate until
    // the wheels have passed the centre.
    const float rate =
        turning ? lock * dt / kHeldTurnSeconds : (std::fabs(steer_) > lock ? 1.0f : lock) * dt / kHeldCentreSeconds;
    steer_ += std::clamp(target - steer_, -rate, rate);
  } else {
    // An analogue steer follows at a fixed rate, 0.4 s from centre to full; the clamp also stops
    // it exactly on the target.
    steer_ += std::clamp(steer_target - steer_, -kSteerRate * dt, kSteerRate * dt);
  }

  const float v = forward_speed();
  float pull = 0.0f;   // share of the engine's full pull, negative backwards
  float brake = 0.0f;  // share of full braking
  // The throttle asks for a direction: against the gear it brakes to a stop, then, held on while
  // the truck stands, changes the gear and drives that way.
  const bool against = (gear == Gear::First && throttle < 0) || (gear == Gear::Reverse && throttle > 0);
  // Counts unbroken time only: releasing the throttle, a stopped engine or rolling at 1 km/h
  // starts it again. Neutral is never against the throttle, so this does not shift out of it.
  shift_wait_ = against && engine_running && std::fabs(v) < kControllerStandstill ? shift_wait_ + dt : 0.0f;
  if (shift_wait_ >= kShiftSeconds) {
    // Done before the branches below, so in this same step the throttle already counts as pull in
    // the new gear and no longer as brake.
    gear = gear == Gear::First ? Gear::Reverse : Gear::First;
    shift_wait_ = 0.0f;
  }
  if (engine_running && gear == Gear::First) {
    if (throttle > 0)
      pull = throttle;
    else
      brake = -throttle;
  } else if (engine_running && gear == Gear::Reverse) {
    if (throttle < 0)
      pull = throttle;
    else
      brake = throttle;
  } else if (throttle < 0) {
    // In neutral or with the engine off, pulling back still brakes, while pushing forward does
    // nothing.
    brake = -throttle;
  }
  if (brake_hold_) brake = 1.0f;
  float force = 0.0f;
  if (pull != 0.0f) {
    // Speed in the direction of the pull; rolling the other way makes it negative, which leaves
    // the full pull.
    float along = pull > 0 ? v : -v;
    float limit = pull > 0 ? top_speed : std::min(top_speed, reverse_speed);
    float share = limit > 0 ? along / limit : 1.0f;
    // With a limit of 100 km/h, the pull is full up to 60, half at 80 and gone at 100. A limit of
    // 0 gives share 1 and so no pull.
    float fade = share <= kPullFade ? 1.0f : std::max(0.0f, (1.0f - share) / (1.0f - kPullFade));
    force = pull * fade * max_engine_torque * drive_ratio / wheels_.drive_radius();
  }
  // Reports the handbrake as full braking, while the local brake keeps the pedal's share, since
  // the handbrake acts below only on the wheels that have one.
  braking_ = handbrake ? 1.0f : brake;
  pull_ = pull;

  const int n = wheels_.count();
  int drivers = 0, holders = 0;
  for (int i = 0; i < n; ++i) {
    drivers += wheels_.wheel(i).drive ? 1 : 0;
    holders += wheels_.wheel(i).handbrake ? 1 : 0;
  }
  const float steer_angle = full_steer_angle() * steer_;
  for (int i = 0; i < n; ++i) {
    const Wheel& w = wheels_.wheel(i);
    // If no wheel is marked as driven, all of them drive; the handbrake cuts the drive either way.
    bool drives = (drivers == 0 || w.drive) && !handbrake;
    float engine = drives ? force / static_cast<float>(drivers == 0 ? n : drivers) : 0.0f;
    float stop = brake * brake_force / static_cast<float>(n);
    // The stronger of pedal and handbrake counts, not their sum. holders is at least 1 here, as
    // this wheel was counted.
    if (handbrake && w.handbrake) stop = std::max(stop, handbrake_force / static_cast<float>(holders));
    // Applies to every wheel without engine force, so undriven wheels roll with this slight drag
    // even while others pull.
    if (engine == 0.0f) stop = std::max(stop, kControllerRollingBrake * brake_force / static_cast<float>(n));
    wheels_.set_engine_force(i, engine);
    wheels_.set_brake(i, stop, dt);
    wheels_.set_steering(i, w.steer ? steer_angle : 0.0f);
  }
  // Comes after the loop so that the wheels are updated with this step's values.
  wheels_.update(dt);
}

void VehicleController::after_step(float) {
  auto* b = scene_object().get<RigidBody>();
  if (!b || !b->simulated() || b->kinematic) return;
  glm::vec3 v = b->velocity();
  float kmh = glm::length(v) * kControllerKmh;
  float cap = std::max(top_speed, 0.0f);
  // Scales the whole vector, which keeps its direction. The cap is at least 0, so kmh is above 0
  // whenever this divides; a top speed of 0 holds the truck still.
  if (kmh > cap) b->set_velocity(v * (cap / kmh));
  wheels_.show();
}

void VehicleController::body_placed(RigidBody& placed) {
  Trailer* t = trailer();
  if (!t || &placed != scene_object().get<RigidBody>()) return;
  // An unchanged pose version means the trailer has not been moved since its last step, so it is
  // brought along. If it has changed, the trailer was placed too and stays there.
  if (t->scene_object().pose_version() == t->seen_version_) t->follow_truck();
}

std::string VehicleController::content_error() const {
  if (!scene_object().get<RigidBody>()) return "a vehicle needs a RigidBody on the same object";
  if (WheelSet::find(scene_object(), true).empty()) return "a vehicle needs wheels: Wheel components on its children";
  auto bad = [](const char* name, float v, const char* rule) {
    return std::string(name) + " must " + rule + " (got " + detail::format_float(v) + ")";
  };
  if (top_speed < 0) return bad("top_speed", top_speed, "not be negative");
  if (max_engine_torque < 0) return bad("max_engine_torque", max_engine_torque, "not be negative");
  // Written as a negation so that NaN is refused as well.
  if (!(drive_ratio > 0)) return bad("drive_ratio", drive_ratio, "be above 0");
  if (brake_force < 0) return bad("brake_force", brake_force, "not be negative");
  if (handbrake_force < 0) return bad("handbrake_force", handbrake_force, "not be negative");
  if (reverse_speed < 0) return bad("reverse_speed", reverse_speed, "not be negative");
  if (max_steer_angle < 0 || max_steer_angle >= 90)
    return bad("max_steer_angle", max_steer_angle, "be from 0 to under 90 degrees");
  // Checked as a number, since an enum can hold a value outside its named ones.
  int g = static_cast<int>(gear);
  if (g < 0 || g > 2) return "gear must be 0 (first), 1 (neutral) or 2 (reverse), got " + std::to_string(g);
  int i = static_cast<int>(indicators);
  if (i < 0 || i > 3) return "indicators must be 0 (off), 1 (right), 2 (left) or 3 (all), got " + std::to_string(i);
  return {};
}

}  // namespace hl

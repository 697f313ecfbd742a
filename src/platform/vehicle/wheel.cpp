/*
 * Simulates the wheels under one rigid body with Bullet's raycast vehicle and moves the wheel
 * objects to match. ready() comes first in a step: it builds or rebuilds the Bullet vehicle when
 * the body or a wheel's settings changed. Forces, brakes and steering are then set by wheel index,
 * update() advances the vehicle, and show() copies the result to the scene. The setters and
 * update() use the vehicle unchecked, so they need a ready() that returned true.
 */
#include "platform/vehicle/wheel.h"

#include <algorithm>

#include "platform/physics/bullet.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/wheel_raycaster.h"
#include "platform/scene/object.h"

namespace hl {

namespace {

// Side forces act this far up from the ground towards the centre of mass (0 at the centre
// of mass): a little body roll in bends without tipping trucks over.
constexpr float kRollInfluence = 0.1f;
// The suspension never pushes harder than this many times the body's weight per wheel.
constexpr float kMaxSuspensionLoad = 20.0f;

// A copy of the settings the vehicle was built with. current() compares it exactly with the live
// component, so any edit to a wheel leads to a rebuild.
struct WheelParams {
  float radius, suspension_length, stiffness, damping, compression, grip;
  bool steer, drive, handbrake;
  bool operator==(const WheelParams&) const = default;
};

WheelParams params_of(const Wheel& w) {
  return {w.radius,
          w.suspension_length,
          w.suspension_stiffness,
          w.suspension_damping,
          w.suspension_compression,
          w.grip,
          w.steer,
          w.drive,
          w.handbrake};
}

// Walks depth first and stops at a child with its own RigidBody, whose wheels belong to that body.
// The root is exempt, as it carries the body being collected for.
void collect(const SceneObject& o, bool include_inactive, bool root, std::vector<Wheel*>& out) {
  if (!root && o.get<RigidBody>()) return;
  for (const auto& c : o.components())
    if (auto* w = component_cast<Wheel>(c.get()); w && (include_inactive || w->active_and_enabled())) out.push_back(w);
  for (int i = 0; i < o.child_count(); ++i)
    if (SceneObject* child = o.child_ref(i).get()) collect(*child, include_inactive, false, out);
}

}  // namespace

HL_DECLARE(Wheel) {
  return hl::declare<Wheel>("Wheel")
      .field("radius", &Wheel::radius)
      .field("suspension_length", &Wheel::suspension_length)
      .field("suspension_stiffness", &Wheel::suspension_stiffness)
      .field("suspension_damping", &Wheel::suspension_damping)
      .field("suspension_compression", &Wheel::suspension_compression)
      .field("grip", &Wheel::grip)
      .field("steer", &Wheel::steer)
      .field("drive", &Wheel::drive)
      .field("handbrake", &Wheel::handbrake);
}

std::string Wheel::content_error() const {
  auto text = [](float v) { return " (got " + detail::format_float(v) + ")"; };
  // Written as a negated test so that NaN is refused along with zero and negative values.
  if (!(radius > 0)) return "radius must be above 0" + text(radius);
  if (suspension_length < 0) return "suspension_length must not be negative" + text(suspension_length);
  if (!(suspension_stiffness > 0)) return "suspension_stiffness must be above 0" + text(suspension_stiffness);
  if (suspension_damping < 0) return "suspension_damping must not be negative" + text(suspension_damping);
  if (suspension_compression < 0) return "suspension_compression must not be negative" + text(suspension_compression);
  if (grip < 0) return "grip must not be negative" + text(grip);
  return {};
}

struct WheelSet::Entry {
  Ref<Wheel> wheel;
  WheelParams params;
  // The wheel object's pose with the suspension hanging free, and the vehicle's up and
  // right axes, all in the wheel object's parent space.
  glm::vec3 rest_position;
  glm::quat rest_rotation;
  glm::vec3 up;
  glm::vec3 right;
};

WheelSet::WheelSet() = default;
WheelSet::~WheelSet() = default;

std::vector<Wheel*> WheelSet::find(const SceneObject& root, bool include_inactive) {
  std::vector<Wheel*> out;
  collect(root, include_inactive, true, out);
  return out;
}

// The centre of mass counts because the suspension mounts are stored relative to it. Only wheels
// already in the set are checked; one added later joins at the next rebuild.
bool WheelSet::current(const RigidBody& body) const {
  if (!vehicle_ || built_for_ != body.bullet() || built_center_of_mass_ != body.center_of_mass) return false;
  for (const Entry& e : entries_) {
    Wheel* w = e.wheel.get();
    if (!w || !w->active_and_enabled() || !(params_of(*w) == e.params)) return false;
  }
  return true;
}

void WheelSet::build(RigidBody& body) {
  SceneObject& root = body.scene_object();
  std::vector<Entry> entries;
  for (Wheel* w : find(root, false)) {
    // A wheel already shown has left its rest pose: keep the one taken before.
    auto old = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.wheel.get() == w; });
    if (old != entries_.end()) {
      entries.push_back(*old);
      entries.back().params = params_of(*w);
      continue;
    }
    const SceneObject& o = w->scene_object();
    // Turns root axes into the parent's space: root to world, then world to parent. For a wheel
    // directly under the root this is the identity, so up stays (0, 1, 0).
    glm::quat to_parent = glm::inverse(o.parent() ? o.parent()->rotation() : glm::quat(1, 0, 0, 0)) * root.rotation();
    entries.push_back({Ref<Wheel>(w), params_of(*w), o.local_position(), o.local_rotation(),
                       to_parent * glm::vec3(0, 1, 0), to_parent * glm::vec3(1, 0, 0)});
  }
  // Replaced only now, because the loop above looks up earlier rest poses in the old list.
  entries_ = std::move(entries);

  btRigidBody* rb = body.bullet();
  vehicle_.reset();  // before the raycaster it uses
  raycaster_ = std::make_unique<WheelRaycaster>(PhysicsSystem::current()->bullet_world(), *rb);
  btRaycastVehicle::btVehicleTuning tuning;
  vehicle_ = std::make_unique<btRaycastVehicle>(tuning, rb, raycaster_.get());
  vehicle_->setCoordinateSystem(0, 1, 2);
  glm::quat to_body = glm::inverse(root.rotation());
  float weight = body.mass * 9.81f;
  // Wheels are added in the order of entries_, so one index serves both the list and the Bullet
  // vehicle.
  for (const Entry& e : entries_) {
    const Wheel& w = *e.wheel;
    const SceneObject& o = w.scene_object();
    glm::vec3 centre = o.parent() ? o.parent()->transform_point(e.rest_position) : e.rest_position;
    // Bullet measures from the centre of mass and casts down from the top of the travel. With the
    // hanging centre at height 0.5, the centre of mass at 0.8 and a travel of 0.3, the mount is at
    // 0.5 - 0.8 + 0.3 = 0.
    glm::vec3 hardpoint =
        to_body * (centre - root.position()) - body.center_of_mass + glm::vec3(0, w.suspension_length, 0);
    tuning.m_suspensionStiffness = w.suspension_stiffness;
    tuning.m_suspensionDamping = w.suspension_damping;
    tuning.m_suspensionCompression = w.suspension_compression;
    // Bullet wants centimetres here: 0.3 m becomes 30.
    tuning.m_maxSuspensionTravelCm = w.suspension_length * 100.0f;
    tuning.m_frictionSlip = w.grip;
    tuning.m_maxSuspensionForce = kMaxSuspensionLoad * weight;
    btWheelInfo& info = vehicle_->addWheel(to_bt(hardpoint), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                           w.suspension_length, w.radius, tuning, w.steer);
    // Set on the wheel itself, since the tuning struct has no field for it.
    info.m_rollInfluence = kRollInfluence;
  }
  built_for_ = rb;
  built_center_of_mass_ = body.center_of_mass;
}

// A body without wheels still gets a vehicle, so later calls find it current and return false
// without building again.
bool WheelSet::ready(RigidBody& body) {
  if (!body.simulated() || body.kinematic) return false;
  if (!current(body)) build(body);
  return !entries_.empty();
}

int WheelSet::count() const { return static_cast<int>(entries_.size()); }

const Wheel& WheelSet::wheel(int i) const { return *entries_[i].wheel; }

void WheelSet::set_engine_force(int i, float newtons) { vehicle_->applyEngineForce(newtons, i); }

// Bullet takes the brake as the largest impulse for one step, while it multiplies engine force by
// the time step itself. 6000 N over 0.02 s is passed as 120.
void WheelSet::set_brake(int i, float newtons, float dt) { vehicle_->setBrake(newtons * dt, i); }

void WheelSet::set_steering(int i, float radians) { vehicle_->setSteeringValue(radians, i); }

void WheelSet::update(float dt) { vehicle_->updateVehicle(dt); }

// Does nothing before the first build. A rebuild creates a new raycaster that knows no partner, so
// the partner has to be set again afterwards.
void WheelSet::set_partner(const RigidBody* partner) {
  if (raycaster_) raycaster_->set_partner(partner ? partner->bullet() : nullptr);
}

void WheelSet::show() {
  if (!vehicle_) return;
  for (int i = 0; i < count(); ++i) {
    const Entry& e = entries_[i];
    Wheel* w = e.wheel.get();
    if (!w) continue;
    const btWheelInfo& info = vehicle_->getWheelInfo(i);
    // Compression lifts the wheel from its hanging pose: a travel of 0.3 with 0.2 of spring left
    // raises it 0.1. Off the ground it hangs at rest.
    float travel =
        info.m_raycastInfo.m_isInContact ? w->suspension_length - info.m_raycastInfo.m_suspensionLength : 0.0f;
    SceneObject& o = w->scene_object();
    o.set_local_position(e.rest_position + e.up * travel);
    // Read from right to left: rest pose, spin about the axle, then steering. Swapping the last
    // two would spin a steered wheel about the unsteered axle.
    o.set_local_rotation(glm::angleAxis(info.m_steering, e.up) * glm::angleAxis(info.m_rotation, e.right) *
                         e.rest_rotation);
  }
}

// Driven radii of 0.5 and 0.6 give 0.55. An empty set gives 1, which keeps the result above zero.
float WheelSet::drive_radius() const {
  float sum = 0.0f, all = 0.0f;
  int n = 0;
  for (const Entry& e : entries_) {
    all += e.params.radius;
    if (e.params.drive) {
      sum += e.params.radius;
      ++n;
    }
  }
  if (n > 0) return sum / n;
  return entries_.empty() ? 1.0f : all / static_cast<float>(entries_.size());
}

// Bullet's skid value is 1 at full grip and falls as a wheel slides, so the lowest one decides:
// 0.7 gives a slip of 0.3. Wheels in the air are skipped, and with none on the ground the slip is
// 0.
float WheelSet::slip() const {
  if (!vehicle_) return 0.0f;
  float grip = 1.0f;
  for (int i = 0; i < vehicle_->getNumWheels(); ++i) {
    const btWheelInfo& info = vehicle_->getWheelInfo(i);
    if (info.m_raycastInfo.m_isInContact) grip = std::min(grip, info.m_skidInfo);
  }
  return std::clamp(1.0f - grip, 0.0f, 1.0f);
}

}  // namespace hl

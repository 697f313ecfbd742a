/*
 * Tracks which vehicle is the player's by stamping activations with a rising number. activated()
 * stamps and caches a controller, and player() searches for the highest stamp only once the cached
 * one is gone or inactive. The free functions and the console probes reach the running system
 * through one pointer, set by the constructor and cleared by the destructor.
 */
#include "platform/vehicle/vehicle_system.h"

#include <algorithm>
#include <cassert>
#include <optional>
#include <string>

#include "platform/input/driving_input.h"
#include "platform/scene/object.h"
#include "platform/scene/world.h"
#include "platform/trace/probes.h"
#include "platform/vehicle/trailer.h"
#include "platform/vehicle/vehicle_controller.h"

namespace hl {

namespace {

VehicleSystem* g_vehicles = nullptr;

const SystemRegistrar vehicle_registrar{5, [] { return std::make_unique<VehicleSystem>(); }};

}  // namespace

VehicleSystem::VehicleSystem() {
  assert(!g_vehicles && "one vehicle system at a time");
  g_vehicles = this;
}

VehicleSystem::~VehicleSystem() { g_vehicles = nullptr; }

VehicleSystem* VehicleSystem::current() { return g_vehicles; }

VehicleController* VehicleSystem::player() {
  VehicleController* p = player_.get();
  if (p && p->scene_object().active_in_hierarchy()) return p;
  p = nullptr;
  // Stamps start at 1, so a controller never activated has 0 and loses to one that was. On equal
  // stamps the first found stays.
  for (VehicleController* v : world().find_all<VehicleController>())
    if (!p || v->activation_ > p->activation_) p = v;
  player_ = Ref<VehicleController>(p);
  return p;
}

void VehicleSystem::activated(VehicleController& v) {
  v.activation_ = ++activations_;
  player_ = Ref<VehicleController>(&v);
}

void set_control_type(ControlType t) {
  if (VehicleSystem* s = VehicleSystem::current()) s->set_control_type(t);
}

ControlType control_type() {
  VehicleSystem* s = VehicleSystem::current();
  // With no system running this gives the same value a new system starts with.
  return s ? s->control_type() : ControlType::TouchButtons;
}

namespace {

// The constant exists so that its initialiser runs at start-up; the stored lambdas look up the
// system only when called.
const bool vehicle_probes_registered = [] {
  Probes& p = Probes::get();
  p.globals["controltype"] = []() -> std::optional<std::string> {
    return detail::enum_word(control_type(), {"touch", "wheel", "tilt"});
  };
  p.drive = [](float throttle, float steer) {
    driving_input().report(DriveSource::Console,
                           {std::clamp(throttle, -1.0f, 1.0f), std::clamp(steer, -1.0f, 1.0f), false, false});
    return std::string();
  };
  p.placed = [](SceneObject& o) {
    if (auto* v = o.get<VehicleController>(); v && v->trailer()) v->trailer()->follow_truck();
  };
  return true;
}();

}  // namespace

}  // namespace hl

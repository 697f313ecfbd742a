#include "platform/vehicle/vehicle_system.h"

#include <algorithm>
#include <cassert>
#include <optional>
#include <string>

#include "platform/scene/object.h"
#include "platform/scene/world.h"
#include "platform/trace/probes.h"
#include "platform/vehicle/dashboard.h"
#include "platform/vehicle/mobile_controls.h"
#include "platform/vehicle/trailer.h"
#include "platform/vehicle/vehicle_controller.h"

namespace hl {

namespace {

VehicleSystem* g_vehicles = nullptr;

const SystemRegistrar registrar{5, [] { return std::make_unique<VehicleSystem>(); }};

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
  return s ? s->control_type() : ControlType::TouchButtons;
}

namespace {

const char* gear_word(Gear g) {
  switch (g) {
    case Gear::First:
      return "first";
    case Gear::Neutral:
      return "neutral";
    case Gear::Reverse:
      return "reverse";
  }
  return "first";
}

const char* indicator_word(Indicators i) {
  switch (i) {
    case Indicators::Off:
      return "off";
    case Indicators::Right:
      return "right";
    case Indicators::Left:
      return "left";
    case Indicators::All:
      return "all";
  }
  return "off";
}

const char* control_word(ControlType t) {
  switch (t) {
    case ControlType::TouchButtons:
      return "touch";
    case ControlType::SteeringWheel:
      return "wheel";
    case ControlType::Tilt:
      return "tilt";
  }
  return "touch";
}

template <class T>
std::optional<bool> enabled_of(SceneObject& o) {
  if (auto* c = o.get<T>()) return c->enabled();
  return std::nullopt;
}

const bool probes_registered = [] {
  Probes& p = Probes::get();
  p.props["vehicle"] = [](SceneObject& o, const std::string& name) -> std::optional<std::string> {
    auto* v = o.get<VehicleController>();
    if (!v) return std::nullopt;
    if (name == "vehicle.topspeed") return detail::format_float(v->top_speed);
    if (name == "vehicle.torque") return detail::format_float(v->max_engine_torque);
    if (name == "vehicle.speed") return detail::format_float(v->speed());
    if (name == "vehicle.engine") return std::string(v->engine_running ? "on" : "off");
    if (name == "vehicle.gear") return std::string(gear_word(v->gear));
    if (name == "vehicle.indicator") return std::string(indicator_word(v->indicators));
    return std::nullopt;
  };
  p.enabled["vehicle"] = enabled_of<VehicleController>;
  p.enabled["mobilecontrols"] = enabled_of<MobileControls>;
  p.enabled["dashboard"] = enabled_of<Dashboard>;
  p.globals["controltype"] = []() -> std::optional<std::string> { return std::string(control_word(control_type())); };
  p.drive = [](float throttle, float steer) {
    Input& in = input();
    in.throttle = std::clamp(throttle, -1.0f, 1.0f);
    in.steer = std::clamp(steer, -1.0f, 1.0f);
    return std::string();
  };
  p.placed = [](SceneObject& o) {
    if (auto* v = o.get<VehicleController>(); v && v->trailer()) v->trailer()->follow_truck();
  };
  return true;
}();

}  // namespace

}  // namespace hl

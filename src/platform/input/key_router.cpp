#include "platform/input/key_router.h"

#include <algorithm>

#include "platform/vehicle/vehicle_system.h"

namespace hl {

namespace {

constexpr float kHeldThreshold = 0.5f;

}  // namespace

void KeyRouter::set_controls(const Controls& controls) {
  controls_ = controls;
  update();
}

void KeyRouter::key(const std::string& name, bool down) {
  if (down) {
    input_.keys_last = true;
    keys_.insert(name);
    input_.keys_held.insert(name);
    input_.keys_pressed.insert(name);
  } else {
    keys_.erase(name);
    if (!held_actions_.count(name)) input_.keys_held.erase(name);
  }
  update();
}

void KeyRouter::pad_input(int pad, const std::string& name, float value) {
  pad_values_[pad][name] = value;
  if (value >= kHeldThreshold) input_.keys_last = true;
  update();
}

void KeyRouter::pad_gone(int pad) {
  if (pad_values_.erase(pad)) update();
}

// A held key counts as 1 and the strongest input wins; an action with nothing bound or held gives
// 0.
float KeyRouter::action_value(const std::string& action) const {
  float v = 0.0f;
  if (auto it = controls_.keys.find(action); it != controls_.keys.end())
    for (const std::string& k : it->second)
      if (keys_.count(k)) v = 1.0f;
  if (auto it = controls_.pad.find(action); it != controls_.pad.end())
    for (const std::string& p : it->second)
      for (auto& [id, values] : pad_values_)
        if (auto found = values.find(p); found != values.end()) v = std::max(v, found->second);
  return v;
}

void KeyRouter::update() {
  for (const std::string& action : control_actions()) {
    bool held = action_value(action) >= kHeldThreshold;
    if (held == static_cast<bool>(held_actions_.count(action))) continue;
    if (held) {
      held_actions_.insert(action);
      input_.keys_held.insert(action);
      input_.keys_pressed.insert(action);
    } else {
      held_actions_.erase(action);
      if (!keys_.count(action)) input_.keys_held.erase(action);
    }
  }
  const float throttle = std::clamp(action_value("throttle") - action_value("brake"), -1.0f, 1.0f);
  const float right = action_value("steer_right"), left = action_value("steer_left");
  float steer = std::clamp(right - left, -1.0f, 1.0f);
  // Keys and pad buttons are on or off; a stick part of the way over sets the steer itself.
  auto partial = [](float v) { return v > 0.0f && v < 1.0f; };
  const bool held = !partial(right) && !partial(left);
  // With tilt steering the steering keys lean the emulated device instead.
  const bool tilt = control_type() == ControlType::Tilt;
  DriveReport r{throttle, tilt ? 0.0f : steer, !tilt && held, held_actions_.count("handbrake") > 0};
  // Reported only when the keys change what they drive: a key that drives nothing (pause, the
  // camera) leaves the way the truck is steered alone.
  if (r.throttle == reported_.throttle && r.steer == reported_.steer && r.handbrake == reported_.handbrake) return;
  reported_ = r;
  driving_.report(DriveSource::Keys, r);
}

}  // namespace hl

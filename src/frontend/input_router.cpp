#include "frontend/input_router.h"

#include <algorithm>

#include "platform/vehicle/vehicle_system.h"

namespace hl {

namespace {

// Sticks rest a little off centre; a trigger barely touched should not creep the truck.
constexpr float kStickDeadZone = 0.2f;
constexpr float kTriggerDeadZone = 0.05f;
constexpr float kHeldThreshold = 0.5f;

float beyond(float v, float dead_zone) { return v <= dead_zone ? 0.0f : (v - dead_zone) / (1.0f - dead_zone); }

}  // namespace

InputRouter::~InputRouter() {
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
}

void InputRouter::set_controls(const Controls& controls) {
  controls_ = controls;
  update();
}

void InputRouter::key(const std::string& name, bool down) {
  if (down) {
    keys_.insert(name);
    input_.keys_held.insert(name);
  } else {
    keys_.erase(name);
    if (!held_actions_.count(name)) input_.keys_held.erase(name);
  }
  update();
}

void InputRouter::pad_added(int device_index) {
  SDL_GameController* pad = SDL_GameControllerOpen(device_index);
  if (!pad) return;
  SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
  if (pads_.count(id)) {
    SDL_GameControllerClose(pad);
    return;
  }
  pads_[id] = pad;
}

void InputRouter::pad_removed(SDL_JoystickID instance) {
  auto it = pads_.find(instance);
  if (it == pads_.end()) return;
  SDL_GameControllerClose(it->second);
  pads_.erase(it);
  pad_values_.erase(instance);
  update();
}

void InputRouter::pad_axis(SDL_JoystickID instance, Uint8 axis, Sint16 value) {
  if (!pads_.count(instance)) return;
  const char* name = SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(axis));
  if (!name) return;
  float v = std::clamp(static_cast<float>(value) / 32767.0f, -1.0f, 1.0f);
  auto& values = pad_values_[instance];
  std::string n = name;
  if (axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
    values[n] = beyond(v, kTriggerDeadZone);
  } else {
    values[n + "+"] = beyond(v, kStickDeadZone);
    values[n + "-"] = beyond(-v, kStickDeadZone);
  }
  update();
}

void InputRouter::pad_button(SDL_JoystickID instance, Uint8 button, bool down) {
  if (!pads_.count(instance)) return;
  const char* name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(button));
  if (!name) return;
  pad_values_[instance][name] = down ? 1.0f : 0.0f;
  update();
}

void InputRouter::begin_frame() {
  auto& touches = input_.touches;
  touches.erase(
      std::remove_if(touches.begin(), touches.end(),
                     [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; }),
      touches.end());
  for (Touch& t : touches) {
    t.phase = TouchPhase::Stationary;
    t.delta = glm::vec2(0.0f);
  }
}

// Fingers get the smallest free id, as touch screens number them.
int InputRouter::touch(SDL_FingerID finger, TouchPhase phase, glm::vec2 canvas) {
  auto& touches = input_.touches;
  auto known = touch_ids_.find(finger);
  if (phase == TouchPhase::Began) {
    if (known != touch_ids_.end()) return -1;
    int id = 0;
    while (std::any_of(touches.begin(), touches.end(), [&](const Touch& t) { return t.id == id; })) ++id;
    touch_ids_[finger] = id;
    touches.push_back({id, TouchPhase::Began, canvas, glm::vec2(0.0f)});
    return id;
  }
  if (known == touch_ids_.end()) return -1;
  int id = known->second;
  auto t = std::find_if(touches.begin(), touches.end(), [&](const Touch& x) { return x.id == id; });
  if (phase != TouchPhase::Moved) touch_ids_.erase(known);
  if (t == touches.end()) return id;
  t->delta += canvas - t->position;
  t->position = canvas;
  if (t->phase != TouchPhase::Began || phase != TouchPhase::Moved) t->phase = phase;
  return id;
}

float InputRouter::action_value(const std::string& action) const {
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

// The driving input is written only when the keys or pad change it, so on-screen pedals
// keep control while nothing here is touched.
void InputRouter::update() {
  for (const std::string& action : control_actions()) {
    bool held = action_value(action) >= kHeldThreshold;
    if (held == static_cast<bool>(held_actions_.count(action))) continue;
    if (held) {
      held_actions_.insert(action);
      input_.keys_held.insert(action);
    } else {
      held_actions_.erase(action);
      if (!keys_.count(action)) input_.keys_held.erase(action);
    }
  }
  float throttle = std::clamp(action_value("throttle") - action_value("brake"), -1.0f, 1.0f);
  float steer = std::clamp(action_value("steer_right") - action_value("steer_left"), -1.0f, 1.0f);
  bool handbrake = held_actions_.count("handbrake") > 0;
  if (throttle != throttle_ || steer != steer_ || handbrake != handbrake_) {
    input_.throttle = throttle_ = throttle;
    // With tilt steering the steering keys lean the emulated device instead.
    if (control_type() != ControlType::Tilt) input_.steer = steer;
    steer_ = steer;
    input_.handbrake = handbrake_ = handbrake;
  }
}

}  // namespace hl

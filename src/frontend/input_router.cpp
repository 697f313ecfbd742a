/*
 * Keeps the open game controllers and the fingers on the screen, and turns their events into named
 * levels for the key router and entries in Input's touch list. Pads are held by SDL instance id,
 * and events from one not opened here are dropped. Touches outlive a frame, so begin_frame has to
 * run before the frame's events: it removes finished ones and zeroes the deltas that touch adds
 * to.
 */
#include "frontend/input_router.h"

#include <algorithm>

namespace hl {

namespace {

// Sticks rest a little off centre; a trigger barely touched should not creep the truck.
constexpr float kStickDeadZone = 0.2f;
constexpr float kTriggerDeadZone = 0.05f;

// Rescaled so that the level rises from 0 at the edge of the zone instead of jumping: 0.6 with a
// zone of 0.2 gives 0.5, and 1 stays 1. Negative values give 0.
float beyond(float v, float dead_zone) { return v <= dead_zone ? 0.0f : (v - dead_zone) / (1.0f - dead_zone); }

}  // namespace

InputRouter::~InputRouter() {
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
}

void InputRouter::pad_added(int device_index) {
  SDL_GameController* pad = SDL_GameControllerOpen(device_index);
  if (!pad) return;
  // Device indexes shift as pads come and go; later events carry the instance id.
  SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
  // SDL counts each open, so a second one for the same pad is given back.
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
  // No release events will follow from this pad, so the key router has to be told.
  keys_.pad_gone(instance);
}

void InputRouter::pad_axis(SDL_JoystickID instance, Uint8 axis, Sint16 value) {
  if (!pads_.count(instance)) return;
  const char* name = SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(axis));
  if (!name) return;
  // -32768 would land just below -1.
  float v = std::clamp(static_cast<float>(value) / 32767.0f, -1.0f, 1.0f);
  std::string n = name;
  if (axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
    keys_.pad_input(instance, n, beyond(v, kTriggerDeadZone));
  } else {
    // Both halves are sent each time, so a stick thrown from right to left clears "+" as it sets
    // "-".
    keys_.pad_input(instance, n + "+", beyond(v, kStickDeadZone));
    keys_.pad_input(instance, n + "-", beyond(-v, kStickDeadZone));
  }
}

void InputRouter::pad_button(SDL_JoystickID instance, Uint8 button, bool down) {
  if (!pads_.count(instance)) return;
  const char* name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(button));
  if (!name) return;
  keys_.pad_input(instance, name, down ? 1.0f : 0.0f);
}

void InputRouter::begin_frame() {
  auto& touches = input_.touches;
  // Finished touches stay in the list for the rest of the frame they ended in, so their last phase
  // can be read.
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
    // Checked against the list, not touch_ids_, so a touch that ended this frame keeps its id
    // until begin_frame. With 0 and 2 taken, the next finger gets 1.
    int id = 0;
    while (std::any_of(touches.begin(), touches.end(), [&](const Touch& t) { return t.id == id; })) ++id;
    touch_ids_[finger] = id;
    touches.push_back({id, TouchPhase::Began, canvas, glm::vec2(0.0f)});
    return id;
  }
  if (known == touch_ids_.end()) return -1;
  int id = known->second;
  auto t = std::find_if(touches.begin(), touches.end(), [&](const Touch& x) { return x.id == id; });
  // The finger is forgotten at once, while its touch stays listed with its final phase.
  if (phase != TouchPhase::Moved) touch_ids_.erase(known);
  if (t == touches.end()) return id;
  t->delta += canvas - t->position;
  t->position = canvas;
  // A touch that begins and moves within one frame still reads Began; an end overrides it.
  if (t->phase != TouchPhase::Began || phase != TouchPhase::Moved) t->phase = phase;
  return id;
}

}  // namespace hl

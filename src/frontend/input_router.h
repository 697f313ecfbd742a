// Turns SDL game-controller events and touches into input; keys and pads go through the key router.
#pragma once

#include <SDL.h>

#include <glm/glm.hpp>
#include <map>
#include <set>
#include <string>

#include "platform/input/controls_config.h"
#include "platform/input/input.h"
#include "platform/input/key_router.h"

namespace hl {

class InputRouter {
 public:
  InputRouter(Input& input, DrivingInput& driving) : input_(input), keys_(input, driving) {}
  ~InputRouter();
  InputRouter(const InputRouter&) = delete;
  InputRouter& operator=(const InputRouter&) = delete;

  // Takes a new map at once: held keys and pad inputs are re-read through it.
  void set_controls(const Controls& controls) { keys_.set_controls(controls); }
  const Controls& controls() const { return keys_.controls(); }

  void key(const std::string& name, bool down) { keys_.key(name, down); }
  void pad_added(int device_index);
  void pad_removed(SDL_JoystickID instance);
  void pad_axis(SDL_JoystickID instance, Uint8 axis, Sint16 value);
  void pad_button(SDL_JoystickID instance, Uint8 button, bool down);

  // Touches that ended last frame go and the others become stationary until they move.
  void begin_frame();
  // Positions on the UI canvas, y up. Returns the touch's id, or -1 for an unknown finger.
  int touch(SDL_FingerID finger, TouchPhase phase, glm::vec2 canvas);

 private:
  Input& input_;
  KeyRouter keys_;
  std::map<SDL_JoystickID, SDL_GameController*> pads_;
  std::map<SDL_FingerID, int> touch_ids_;
};

}  // namespace hl

// Turns keys and game-controller events into actions, held keys and the driving input.
#pragma once

#include <SDL.h>

#include <glm/glm.hpp>
#include <map>
#include <set>
#include <string>

#include "frontend/controls_config.h"
#include "platform/input/input.h"

namespace hl {

class InputRouter {
 public:
  explicit InputRouter(Input& input) : input_(input) {}
  ~InputRouter();
  InputRouter(const InputRouter&) = delete;
  InputRouter& operator=(const InputRouter&) = delete;

  // Takes a new map at once: held keys and pad inputs are re-read through it.
  void set_controls(const Controls& controls);
  const Controls& controls() const { return controls_; }

  void key(const std::string& name, bool down);
  void pad_added(int device_index);
  void pad_removed(SDL_JoystickID instance);
  void pad_axis(SDL_JoystickID instance, Uint8 axis, Sint16 value);
  void pad_button(SDL_JoystickID instance, Uint8 button, bool down);

  // Touches that ended last frame go and the others become stationary until they move.
  void begin_frame();
  // Positions on the UI canvas, y up. Returns the touch's id, or -1 for an unknown finger.
  int touch(SDL_FingerID finger, TouchPhase phase, glm::vec2 canvas);

 private:
  float action_value(const std::string& action) const;
  void update();

  Input& input_;
  Controls controls_ = default_controls();
  std::set<std::string> keys_;
  std::map<SDL_JoystickID, SDL_GameController*> pads_;
  std::map<SDL_JoystickID, std::map<std::string, float>> pad_values_;
  std::set<std::string> held_actions_;
  std::map<SDL_FingerID, int> touch_ids_;
  float throttle_ = 0.0f, steer_ = 0.0f;
  bool handbrake_ = false;
};

}  // namespace hl

// Input state: touches, the mouse, the "Mouse X" axis, keys and the held driving input.
#pragma once

#include <glm/glm.hpp>
#include <set>
#include <string>
#include <vector>

namespace hl {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// The pointing device the player used last: screens that work differently under a finger
// (the showroom's orbit) follow it.
enum class Pointer { None, Mouse, Touch };

struct Touch {
  int id = 0;
  TouchPhase phase = TouchPhase::Began;
  glm::vec2 position{0.0f};
  glm::vec2 delta{0.0f};
};

class Input {
 public:
  std::vector<Touch> touches;
  bool mouse_buttons[3] = {false, false, false};
  float mouse_x = 0.0f;  // the "Mouse X" axis of this frame
  // Where the mouse is and how far it moved this frame, on the UI canvas (y up), and the
  // wheel's turn this frame in notches (positive: away from the player).
  glm::vec2 mouse_position{0.0f};
  glm::vec2 mouse_delta{0.0f};
  float wheel = 0.0f;
  // The UI canvas that touch and mouse positions are measured on.
  glm::vec2 canvas{1280.0f, 720.0f};
  Pointer last_pointer = Pointer::None;
  // Keys or a pad drove last, since the last press of a finger or the mouse: the on-screen
  // driving controls give their room to the road meanwhile.
  bool keys_last = false;
  // Raw key names and the actions they hold: "throttle", "brake", "steer_left",
  // "steer_right", "handbrake", "camera", "headlights", "music", "pause", "back", "horn".
  std::set<std::string> keys_held;
  // The same names for what went down since the frame began, held or already up again: a tap
  // shorter than a frame still counts, once. Emptied as each frame ends.
  std::set<std::string> keys_pressed;

  // Driving input, written only by DrivingInput (its rule merges keys, pads, on-screen controls,
  // the console and the route driver): throttle -1..1 (below 0 brakes, then reverses),
  // steer -1 (left) .. 1 (right), handbrake. steer_held says the steer comes from something
  // that is only on or off (keys, on-screen buttons): the vehicle then turns its wheels while it
  // is held, within a lock that narrows with speed, and lets them back to centre when it ends.
  float throttle = 0.0f;
  float steer = 0.0f;
  bool steer_held = false;
  bool handbrake = false;

  int touch_count() const { return static_cast<int>(touches.size()); }
  bool mouse_button(int b) const { return b >= 0 && b < 3 && mouse_buttons[b]; }
  float axis(const std::string& name) const { return name == "Mouse X" ? mouse_x : 0.0f; }
  bool key(const std::string& name) const { return keys_held.count(name) > 0; }
  bool pressed(const std::string& name) const { return keys_pressed.count(name) > 0; }
};

Input& input();

}  // namespace hl

// A developer aid for tests: HAULAGE_WINDOW_EVENTS=FILE names timed synthetic input that the
// window pushes into SDL's event queue, and checks of the input state that fail the run.
//
// One line per step, "frame N WHAT ARGS", '#' starts a comment. Positions are window pixels,
// y down. WHAT is one of:
//   mouse_down X Y, mouse_up X Y, mouse_move X Y    the left button
//   wheel NOTCHES                                    the mouse wheel, positive away from the player
//   finger_down ID X Y, finger_move ID X Y, finger_up ID X Y
//   key_down NAME, key_up NAME                       SDL key names ("up", "i", "f1")
//   pad_attach, pad_detach                           a virtual game controller
//   pad_axis AXIS VALUE, pad_button BUTTON down|up   SDL controller names ("leftx", "a")
//   expect_throttle V, expect_steer V, expect_handbrake 0|1, expect_touches N
//   expect_key NAME held|released                    a name in Input::keys_held
//   expect_text OBJECT TEXT...                       the Text of the named object
//   expect_shown OBJECT yes|no                       whether the named object is active in the scene
//   expect_drawn OBJECT yes|no                       whether it is active with its picture or text on
//   expect_pointer none|mouse|touch                  the pointing device used last
//   expect_times_shown OBJECT MIN MAX                how often the named object has come up so far
//   pass SECONDS                                     the frame lasts SECONDS of real time, as if the
//                                                    player sat through them
//   screenshot FILE                                  saves the frame as drawn, after its checks
//   call OBJECT CLASS.OP                             calls an operation without an argument, before the frame
//   time_scale S                                     sets the game-time scale, before the frame (0 pauses)
#pragma once

#include <SDL.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace hl {

class Clock;
class Input;
class World;

class EventScript {
 public:
  EventScript() = default;
  ~EventScript();
  EventScript(const EventScript&) = delete;
  EventScript& operator=(const EventScript&) = delete;

  // Returns an error text naming the file and line, empty on success.
  std::string load(const std::string& file);
  bool empty() const { return steps_.empty(); }
  long last_frame() const;

  // Pushes the frame's events before the window polls them; returns an error text.
  std::string inject(long frame, SDL_Window* window);
  // How long the frame lasts when a step says so; 0 leaves it to the clock.
  double passed_seconds(long frame) const;
  // Runs the frame's calls and time-scale changes before the frame runs; returns an error text.
  std::string act(long frame, World& world, Clock& clock) const;
  // Runs the frame's checks once the frame has run; returns the first failure.
  std::string check(long frame, const Input& input, const World& world);
  // The files the frame's picture is saved to once it is drawn.
  std::vector<std::string> screenshots(long frame) const;

 private:
  struct Step {
    int line = 0;
    long frame = 0;
    std::string what;
    std::vector<std::string> args;
  };
  std::string file_;
  std::vector<Step> steps_;
  // For each object an expect_times_shown names: shown at the last check, and how often it came up.
  std::map<std::string, std::pair<bool, int>> shown_;
  SDL_Joystick* pad_ = nullptr;
  int pad_index_ = -1;
};

}  // namespace hl

// The control map at work: held keys and pad inputs become held actions and the driving input.
#pragma once

#include <map>
#include <set>
#include <string>

#include "platform/input/controls_config.h"
#include "platform/input/input.h"

namespace hl {

// Keys are SDL key names in lower case; pad inputs are named per pad (see Controls). Actions
// whose inputs are held join Input::keys_held, next to the raw key names; a key going down, and
// an action starting to be held, also join Input::keys_pressed for the frame. The driving input
// is written only when the keys or pads change it, so on-screen pedals keep control while
// nothing here is touched.
class KeyRouter {
 public:
  explicit KeyRouter(Input& input) : input_(input) {}

  // Takes a new map at once: held keys and pad inputs are re-read through it.
  void set_controls(const Controls& controls);
  const Controls& controls() const { return controls_; }

  void key(const std::string& name, bool down);
  // A pad input's value from 0 (rest) to 1; a pad that goes forgets all of its inputs.
  void pad_input(int pad, const std::string& name, float value);
  void pad_gone(int pad);

 private:
  float action_value(const std::string& action) const;
  void update();

  Input& input_;
  Controls controls_ = default_controls();
  std::set<std::string> keys_;
  std::map<int, std::map<std::string, float>> pad_values_;
  std::set<std::string> held_actions_;
  float throttle_ = 0.0f, steer_ = 0.0f;
  bool handbrake_ = false;
};

}  // namespace hl

// The control map at work: held keys and pad inputs become held actions and the driving input.
#pragma once

#include <map>
#include <set>
#include <string>

#include "platform/input/controls_config.h"
#include "platform/input/driving_input.h"
#include "platform/input/input.h"

namespace hl {

// Keys are SDL key names in lower case; pad inputs are named per pad (see Controls). Actions
// whose inputs are held join Input::keys_held, next to the raw key names; a key going down, and
// an action starting to be held, also join Input::keys_pressed for the frame. Keys and pads
// together are one of the driving input's sources (see DrivingInput for how it merges them with
// the others); within them the strongest input per action counts.
class KeyRouter {
 public:
  KeyRouter(Input& input, DrivingInput& driving) : input_(input), driving_(driving) {}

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
  DrivingInput& driving_;
  Controls controls_ = default_controls();
  std::set<std::string> keys_;
  std::map<int, std::map<std::string, float>> pad_values_;
  std::set<std::string> held_actions_;
  DriveReport reported_;
};

}  // namespace hl

// The player's control map and UI scale, kept in a JSON file under the user's config directory.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace hl {

// Keys are SDL key names in lower case ("up", "w", "space"); pad inputs are game-controller
// button names ("a", "start", "dpup") or axis directions ("leftx-", "leftx+", "righttrigger").
struct Controls {
  std::map<std::string, std::vector<std::string>> keys;
  std::map<std::string, std::vector<std::string>> pad;
  float ui_scale = 1.0f;
};

constexpr float kMinUiScale = 0.5f;
constexpr float kMaxUiScale = 2.0f;

// Every action in the order the settings panel lists them.
const std::vector<std::string>& control_actions();
Controls default_controls();

// $XDG_CONFIG_HOME/haulage/controls.json, else ~/.config/haulage/controls.json.
std::string controls_path();

// A missing file gives the defaults. A broken one is reported on stderr, moved aside to
// FILE.broken and replaced by the defaults, so a bad edit never stops the game.
Controls load_controls(const std::string& path);
// Returns an error text, empty on success.
std::string save_controls(const Controls& controls, const std::string& path);

}  // namespace hl

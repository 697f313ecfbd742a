// The player's control map, UI scale and sound volumes, kept in a JSON file under the user's config directory.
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
  // The mix's group volumes, 0..1, under the game's own master volume.
  float music_volume = 1.0f;
  float engine_volume = 1.0f;
  float effects_volume = 1.0f;
};

// Panels are laid out on a canvas of 1280x720 / scale whatever the window's size, and they are
// checked to fit it from 60% to 130%: past that they run off the window or under the banner.
constexpr float kMinUiScale = 0.6f;
constexpr float kMaxUiScale = 1.3f;

// Every action in the order the settings panel lists them.
const std::vector<std::string>& control_actions();
Controls default_controls();

// The window's own keys, outside the control map: F1 opens and closes the controls panel, F2
// and F3 step the UI scale down and up.
bool is_panel_key(const std::string& key);

// $XDG_CONFIG_HOME/haulage/controls.json, else ~/.config/haulage/controls.json.
std::string controls_path();

// A missing file gives the defaults. In a file with wrong entries (an unknown action, a binding
// that is not a list of names, a scale out of range) those alone are dropped, in one line on
// stderr, and the rest is kept; a file that cannot be read at all gives the defaults. With
// `repair` the file as it was is kept as FILE.broken-N (numbered, never replacing an earlier
// one) and the file is written again with what was kept; without, the file is left alone (a
// scripted run, which must not write the player's files).
Controls load_controls(const std::string& path, bool repair = true);
// Returns an error text, empty on success.
std::string save_controls(const Controls& controls, const std::string& path);

}  // namespace hl

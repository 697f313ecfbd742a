#include "platform/input/controls_config.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

namespace hl {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::map<std::string, std::vector<std::string>> read_bindings(const json& doc, const char* group,
                                                              std::map<std::string, std::vector<std::string>> out) {
  if (!doc.contains(group)) return out;
  const json& table = doc.at(group);
  if (!table.is_object()) throw std::runtime_error(std::string("\"") + group + "\" is not an object");
  const auto& actions = control_actions();
  for (auto& [action, list] : table.items()) {
    if (std::find(actions.begin(), actions.end(), action) == actions.end())
      throw std::runtime_error(std::string("\"") + group + "\" names an unknown action \"" + action + "\"");
    if (!list.is_array()) throw std::runtime_error("the binding of \"" + action + "\" is not a list");
    std::vector<std::string> names;
    for (const json& n : list) {
      if (!n.is_string() || n.get<std::string>().empty())
        throw std::runtime_error("the binding of \"" + action + "\" holds something other than a name");
      names.push_back(n.get<std::string>());
    }
    out[action] = std::move(names);
  }
  return out;
}

Controls parse(const std::string& text) {
  json doc = json::parse(text);
  if (!doc.is_object()) throw std::runtime_error("the file is not a JSON object");
  Controls defaults = default_controls();
  Controls c;
  c.keys = read_bindings(doc, "keys", defaults.keys);
  c.pad = read_bindings(doc, "pad", defaults.pad);
  if (doc.contains("ui_scale")) {
    const json& s = doc.at("ui_scale");
    // Earlier versions let the scale run from 0.5 to 2; such a file opens at the nearest scale
    // that fits rather than being thrown away with the player's key map.
    if (!s.is_number() || s.get<double>() < 0.5 || s.get<double>() > 2.0)
      throw std::runtime_error("\"ui_scale\" is not a number from 0.5 to 2");
    c.ui_scale = std::clamp(s.get<float>(), kMinUiScale, kMaxUiScale);
  }
  return c;
}

}  // namespace

const std::vector<std::string>& control_actions() {
  static const std::vector<std::string> actions = {"throttle",  "brake",  "steer_left", "steer_right",
                                                   "handbrake", "camera", "headlights", "music",
                                                   "pause",     "back",   "horn"};
  return actions;
}

Controls default_controls() {
  Controls c;
  c.keys = {{"throttle", {"up", "w"}},
            {"brake", {"down", "s"}},
            {"steer_left", {"left", "a"}},
            {"steer_right", {"right", "d"}},
            {"handbrake", {"space"}},
            {"camera", {"c"}},
            {"headlights", {"h"}},
            {"music", {"m"}},
            {"pause", {"escape"}},
            {"back", {"escape"}},
            {"horn", {"g"}}};
  c.pad = {{"throttle", {"righttrigger", "lefty-"}},
           {"brake", {"lefttrigger", "lefty+"}},
           {"steer_left", {"leftx-"}},
           {"steer_right", {"leftx+"}},
           {"handbrake", {"b"}},
           {"camera", {"y"}},
           {"headlights", {"x"}},
           {"music", {"back"}},
           {"pause", {"start"}},
           {"back", {"b"}},
           {"horn", {"leftstick"}}};
  return c;
}

bool is_panel_key(const std::string& key) { return key == "f1" || key == "f2" || key == "f3"; }

std::string controls_path() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  fs::path base;
  if (xdg && *xdg) {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    base = fs::path(home && *home ? home : ".") / ".config";
  }
  return (base / "haulage" / "controls.json").string();
}

Controls load_controls(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return default_controls();
  std::stringstream text;
  text << in.rdbuf();
  in.close();
  try {
    return parse(text.str());
  } catch (const std::exception& e) {
    std::fprintf(
        stderr,
        "haulage: the controls file %s is broken (%s); using the default controls, the file is kept as %s.broken\n",
        path.c_str(), e.what(), path.c_str());
  }
  std::error_code ec;
  fs::rename(path, path + ".broken", ec);
  if (ec) std::fprintf(stderr, "haulage: cannot move %s aside: %s\n", path.c_str(), ec.message().c_str());
  Controls defaults = default_controls();
  if (std::string err = save_controls(defaults, path); !err.empty()) std::fprintf(stderr, "haulage: %s\n", err.c_str());
  return defaults;
}

std::string save_controls(const Controls& c, const std::string& path) {
  json doc = {{"keys", c.keys}, {"pad", c.pad}, {"ui_scale", std::round(c.ui_scale * 100.0) / 100.0}};
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  // Written beside and renamed over, so a crash mid-write cannot leave a broken file.
  std::string temp = path + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!(out << doc.dump(2) << '\n')) return "cannot write the controls file " + temp;
  }
  fs::rename(temp, path, ec);
  if (ec) return "cannot replace the controls file " + path + ": " + ec.message();
  return {};
}

}  // namespace hl

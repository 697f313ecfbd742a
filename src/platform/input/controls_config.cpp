/*
 * Turns the JSON controls file into a Controls value and back. load_controls reads the text and
 * hands it to parse, which lays the file's bindings over those of default_controls and gathers the
 * names of rejected entries in one list. If that list stays empty and nothing is thrown, the
 * result is returned as it is. Otherwise, when repairing, the old file is moved aside before
 * save_controls writes the kept values in its place.
 */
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

// Each action's binding is taken or dropped on its own: a wrong one is named in `dropped` and
// the action keeps its default.
std::map<std::string, std::vector<std::string>> read_bindings(const json& doc, const char* group,
                                                              std::map<std::string, std::vector<std::string>> out,
                                                              std::vector<std::string>& dropped) {
  // `out` arrives holding the defaults, so a missing or malformed group returns them untouched.
  if (!doc.contains(group)) return out;
  const json& table = doc.at(group);
  if (!table.is_object()) {
    dropped.push_back(std::string("\"") + group + "\" (not an object)");
    return out;
  }
  const auto& actions = control_actions();
  for (auto& [action, list] : table.items()) {
    const std::string where = std::string("\"") + group + "\": \"" + action + "\"";
    if (std::find(actions.begin(), actions.end(), action) == actions.end()) {
      dropped.push_back(where + " (no such action)");
      continue;
    }
    if (!list.is_array()) {
      dropped.push_back(where + " (not a list)");
      continue;
    }
    std::vector<std::string> names;
    for (const json& n : list) {
      // Stopping at the first bad element leaves `names` shorter than `list`, which is how the
      // size check below detects it: ["w", 5, "up"] yields one name out of three, and the whole
      // binding is dropped.
      if (!n.is_string() || n.get<std::string>().empty()) break;
      names.push_back(n.get<std::string>());
    }
    if (names.size() != list.size()) {
      dropped.push_back(where + " (holds something other than a name)");
      continue;
    }
    // The list replaces the default rather than adding to it. An empty list passes the size check
    // too (0 == 0), so "horn": [] leaves the horn with no key.
    out[action] = std::move(names);
  }
  return out;
}

// Throws only when nothing in the file can be read; anything else wrong is dropped and named.
Controls parse(const std::string& text, std::vector<std::string>& dropped) {
  // Malformed JSON throws here, and load_controls catches it and falls back to the defaults.
  json doc = json::parse(text);
  if (!doc.is_object()) throw std::runtime_error("the file is not a JSON object");
  Controls defaults = default_controls();
  Controls c;
  c.keys = read_bindings(doc, "keys", defaults.keys, dropped);
  c.pad = read_bindings(doc, "pad", defaults.pad, dropped);
  if (doc.contains("ui_scale")) {
    // The accepted range is wider than the one applied: 2.0 is taken and becomes 1.3, 0.5 becomes
    // 0.6, while 2.5 is dropped and the scale stays at 1.
    const json& s = doc.at("ui_scale");
    // Earlier versions let the scale run from 0.5 to 2; such a file opens at the nearest scale
    // that fits.
    if (!s.is_number() || s.get<double>() < 0.5 || s.get<double>() > 2.0)
      dropped.push_back("\"ui_scale\" (not a number from 0.5 to 2)");
    else
      c.ui_scale = std::clamp(s.get<float>(), kMinUiScale, kMaxUiScale);
  }
  if (doc.contains("volumes")) {
    const json& v = doc.at("volumes");
    if (!v.is_object()) {
      dropped.push_back("\"volumes\" (not an object)");
    } else {
      // Each JSON name is paired with a pointer to its member, so the three volumes share one
      // check. A volume that is absent or rejected keeps the 1.0 that Controls starts with.
      for (auto [name, field] : {std::pair{"music", &Controls::music_volume},
                                 {"engine", &Controls::engine_volume},
                                 {"effects", &Controls::effects_volume}}) {
        if (!v.contains(name)) continue;
        const json& n = v.at(name);
        if (!n.is_number() || n.get<double>() < 0.0 || n.get<double>() > 1.0)
          dropped.push_back(std::string("\"volumes\": \"") + name + "\" (not a number from 0 to 1)");
        else
          c.*field = n.get<float>();
      }
    }
  }
  return c;
}

// FILE.broken-N with N above every number taken, so no broken copy replaces an earlier one.
std::string broken_copy_name(const std::string& path) {
  // With controls.json.broken-1 and controls.json.broken-7 present the result ends in .broken-8;
  // gaps are not filled. If the directory cannot be opened, the error code leaves the loop with
  // nothing to visit and the number is 1.
  const fs::path file(path);
  const std::string prefix = file.filename().string() + ".broken-";
  long highest = 0;
  std::error_code ec;
  for (const auto& entry :
       fs::directory_iterator(file.parent_path().empty() ? fs::path(".") : file.parent_path(), ec)) {
    const std::string name = entry.path().filename().string();
    // A name equal to the bare prefix is skipped as well, so `digits` is never empty when it
    // reaches std::stol, which would throw on it.
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string digits = name.substr(prefix.size());
    // Nine digits at most keep std::stol in range even where long has 32 bits.
    if (digits.size() > 9 || !std::all_of(digits.begin(), digits.end(), [](char d) { return d >= '0' && d <= '9'; }))
      continue;
    highest = std::max(highest, std::stol(digits));
  }
  return path + ".broken-" + std::to_string(highest + 1);
}

}  // namespace

// Also the list of names read_bindings accepts and the one KeyRouter walks on each update, so an
// action missing here can be neither rebound nor held.
const std::vector<std::string>& control_actions() {
  static const std::vector<std::string> actions = {"throttle",  "brake",  "steer_left", "steer_right",
                                                   "handbrake", "camera", "headlights", "music",
                                                   "pause",     "back",   "horn"};
  return actions;
}

// One input may serve two actions: Escape is under both pause and back, pad b under handbrake and
// back. Where an action has several inputs, KeyRouter takes the strongest, so trigger and stick
// both work.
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
  // A variable that is set but empty counts as unset; without a usable HOME the path is relative
  // to the working directory.
  if (xdg && *xdg) {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    base = fs::path(home && *home ? home : ".") / ".config";
  }
  return (base / "haulage" / "controls.json").string();
}

Controls load_controls(const std::string& path, bool repair) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened gives the defaults silently, and none is created.
  if (!in) return default_controls();
  std::stringstream text;
  text << in.rdbuf();
  in.close();
  std::vector<std::string> dropped;
  Controls controls;
  std::string unreadable;
  try {
    controls = parse(text.str(), dropped);
  } catch (const std::exception& e) {
    unreadable = e.what();
    controls = default_controls();
  }
  if (unreadable.empty() && dropped.empty()) return controls;

  // Chosen before the move because the log line names it.
  const std::string copy = repair ? broken_copy_name(path) : std::string();
  std::string line = "haulage: the controls file " + path;
  if (!unreadable.empty()) {
    line += " cannot be read (" + unreadable + "); using the default controls";
  } else {
    line += " has entries that are not valid, dropped: ";
    for (std::size_t i = 0; i < dropped.size(); ++i) line += (i ? ", " : "") + dropped[i];
    line += "; the rest is kept";
  }
  line += repair ? ", the file as it was is kept as " + copy : " (left as it is)";
  std::fprintf(stderr, "%s\n", line.c_str());
  if (!repair) return controls;

  std::error_code ec;
  fs::rename(path, copy, ec);
  // Stop here if the move failed: saving now would overwrite the player's only copy of the
  // original.
  if (ec) {
    std::fprintf(stderr, "haulage: cannot move %s aside: %s\n", path.c_str(), ec.message().c_str());
    return controls;
  }
  if (std::string err = save_controls(controls, path); !err.empty()) std::fprintf(stderr, "haulage: %s\n", err.c_str());
  return controls;
}

std::string save_controls(const Controls& c, const std::string& path) {
  // Rounds to two decimals in double, so 0.85f is written as 0.85 and not as 0.8500000238418579.
  auto tenth = [](float v) { return std::round(v * 100.0) / 100.0; };
  json doc = {
      {"keys", c.keys},
      {"pad", c.pad},
      {"ui_scale", tenth(c.ui_scale)},
      {"volumes",
       {{"music", tenth(c.music_volume)}, {"engine", tenth(c.engine_volume)}, {"effects", tenth(c.effects_volume)}}}};
  std::error_code ec;
  // A failure here is not reported on its own; opening the temporary file then fails and returns
  // the error.
  fs::create_directories(fs::path(path).parent_path(), ec);
  // Written beside and renamed over, so a crash mid-write cannot leave a broken file.
  std::string temp = path + ".tmp";
  {
    // The enclosing block closes the stream, flushing its buffer, before the rename below.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!(out << doc.dump(2) << '\n')) return "cannot write the controls file " + temp;
  }
  fs::rename(temp, path, ec);
  if (ec) return "cannot replace the controls file " + path + ": " + ec.message();
  return {};
}

}  // namespace hl

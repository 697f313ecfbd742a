/*
 * Lays out, lists for drawing and hit-tests the controls panel. items and click both work from
 * layout for the same canvas, so what is drawn is what can be clicked. A click on an action's row
 * stores its name in waiting_for_, and the next bind_key or bind_pad takes it and ends the wait.
 * The panel holds no settings itself: it edits the caller's Controls and returns true when they
 * need applying and saving.
 */
#include "frontend/input_panel.h"

#include <algorithm>
#include <cmath>

namespace hl {

namespace {

// Matches the rounding to tenths in stepped_ui_scale; a step of 0.04 would be rounded away.
constexpr float kScaleStep = 0.1f;
constexpr float kRowHeight = 34.0f;
constexpr float kPanelWidth = 820.0f;
const glm::vec4 kPanelColor{0.06f, 0.07f, 0.1f, 0.92f};
const glm::vec4 kRowColor{0.16f, 0.18f, 0.24f, 1.0f};
const glm::vec4 kWaitingColor{0.55f, 0.4f, 0.1f, 1.0f};
const glm::vec4 kClear{0.0f};
const glm::vec4 kDim{0.75f, 0.78f, 0.85f, 1.0f};

// Rectangles are x, y of the lower left corner, then width and height. The edges count as inside.
bool inside(glm::vec4 r, glm::vec2 p) { return p.x >= r.x && p.x <= r.x + r.z && p.y >= r.y && p.y <= r.y + r.w; }

std::string joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
  return out.empty() ? "-" : out;
}

// Only the first letter is raised, and by plain arithmetic, so the action must start with a letter
// from a to z: "some_action" gives "Some action".
std::string title_case(std::string action) {
  std::replace(action.begin(), action.end(), '_', ' ');
  if (!action.empty()) action[0] = static_cast<char>(action[0] - 'a' + 'A');
  return action;
}

// A key or pad input belongs to one action of its kind, so a rebind takes it from the others.
// Defaults that share one (Escape for pause and back) stay shared until rebound.
void rebind(std::map<std::string, std::vector<std::string>>& table, const std::string& action,
            const std::string& name) {
  // An action that loses its last input keeps an empty list, which the panel shows as "-".
  for (auto& [other, names] : table)
    if (other != action) names.erase(std::remove(names.begin(), names.end(), name), names.end());
  // Replaces the action's whole list: one that had two keys is left with the new one.
  table[action] = {name};
}

// The volumes the panel sets, in the order of its volume row.
constexpr std::array<std::pair<const char*, float Controls::*>, 3> kVolumes{
    {{"Music", &Controls::music_volume}, {"Engine", &Controls::engine_volume}, {"Effects", &Controls::effects_volume}}};

}  // namespace

// Rounding in whole tenths keeps repeated steps from drifting: 0.7 up gives 8 tenths, 0.8. A
// volume between tenths lands on one: 0.75 up is 8.5, rounded to 0.9. At 0 or 1 a further step
// changes nothing.
float stepped_volume(float volume, int steps) {
  return std::clamp(std::round(volume * 10.0f + static_cast<float>(steps)) / 10.0f, 0.0f, 1.0f);
}

float stepped_ui_scale(float scale, int steps) {
  float s = std::round((scale + kScaleStep * static_cast<float>(steps)) * 10.0f) / 10.0f;
  return std::clamp(s, kMinUiScale, kMaxUiScale);
}

void ControlsPanel::toggle() {
  open_ = !open_;
  // Cleared both ways, because key and pad events check waiting() without asking whether the panel
  // is open; a wait left behind would swallow the next press.
  waiting_for_.clear();
}

// The panel shrinks to fit when a large UI scale leaves a small canvas.
ControlsPanel::Layout ControlsPanel::layout(glm::vec2 canvas) {
  const std::size_t n = control_actions().size();
  // The five extra rows are title, UI scale, volumes, defaults and hint; a new row needs this
  // count raised. The 20 is a margin of 10 above and below.
  float height = kRowHeight * static_cast<float>(n + 5) + 20.0f;
  Layout l;
  // Never above 1, so the panel only shrinks. The 20 leaves room around it: a canvas 420 wide
  // gives 420 / 840 = 0.5.
  l.unit = std::min({1.0f, canvas.x / (kPanelWidth + 20.0f), canvas.y / (height + 20.0f)});
  float w = kPanelWidth * l.unit, row = kRowHeight * l.unit, gap = 4.0f * l.unit;
  l.panel = {(canvas.x - w) / 2, (canvas.y - height * l.unit) / 2, w, height * l.unit};
  float x = l.panel.x + 10 * l.unit, inner = w - 20 * l.unit;
  float top = l.panel.y + l.panel.w - 10 * l.unit;
  // Hands out rows from the top down, y pointing up, so the order of the calls below is the order
  // on screen. Half the gap goes above each row and half below.
  auto next = [&] {
    top -= row;
    return glm::vec4{x, top + gap / 2, inner, row - gap};
  };
  l.title = next();
  for (std::size_t i = 0; i < n; ++i) l.rows.push_back(next());
  l.scale_row = next();
  l.scale_down = {x + inner - 2 * row - gap, l.scale_row.y, row, l.scale_row.w};
  l.scale_up = {x + inner - row, l.scale_row.y, row, l.scale_row.w};
  l.volume_row = next();
  const float third = inner / 3.0f;
  for (std::size_t g = 0; g < kVolumes.size(); ++g) {
    const float end = x + third * static_cast<float>(g + 1) - gap;
    const glm::vec4& r = l.volume_row;
    // The label takes what the two buttons leave. At unit 1, inner is 800 and a third 266.67: the
    // label ends at 190.67, "-" runs from there to 224.67 and "+" from 228.67 to 262.67, a gap
    // short of the next column.
    l.volume_label[g] = {x + third * static_cast<float>(g), r.y, third - 2 * row - 2 * gap, r.w};
    l.volume_down[g] = {end - 2 * row - gap, r.y, row, r.w};
    l.volume_up[g] = {end - row, r.y, row, r.w};
  }
  l.defaults = next();
  l.hint = next();
  return l;
}

std::vector<OverlayItem> ControlsPanel::items(const Controls& controls, glm::vec2 canvas) const {
  Layout l = layout(canvas);
  float text = 18.0f * l.unit;
  std::vector<OverlayItem> out;
  // The background goes in ahead of everything that lies on it.
  out.push_back({l.panel, kPanelColor, "", text, kDim});
  out.push_back(
      {l.title, kClear, "Controls: click an action, then press a key or pad button", 22.0f * l.unit, glm::vec4(1.0f)});
  const auto& actions = control_actions();
  for (std::size_t i = 0; i < actions.size(); ++i) {
    const std::string& a = actions[i];
    glm::vec4 r = l.rows[i];
    bool wait = waiting_for_ == a;
    out.push_back({r, wait ? kWaitingColor : kRowColor, title_case(a), text, glm::vec4(1.0f)});
    // The prompt takes the place of the row's keys and pad inputs.
    if (wait) {
      out.push_back({{r.x + 0.25f * r.z, r.y, 0.75f * r.z, r.w},
                     kClear,
                     "press a key or pad button (Escape cancels)",
                     text,
                     glm::vec4(1.0f)});
      continue;
    }
    // An action missing from the map reads "-", like one with an empty list.
    auto keys = controls.keys.find(a);
    auto pad = controls.pad.find(a);
    out.push_back({{r.x + 0.25f * r.z, r.y, 0.4f * r.z, r.w},
                   kClear,
                   "keys: " + (keys == controls.keys.end() ? std::string("-") : joined(keys->second)),
                   text,
                   kDim});
    out.push_back({{r.x + 0.62f * r.z, r.y, 0.38f * r.z, r.w},
                   kClear,
                   "pad: " + (pad == controls.pad.end() ? std::string("-") : joined(pad->second)),
                   text,
                   kDim});
  }
  // Rounded, not cut, so a scale stored a hair under 1.1 still reads 110%.
  int percent = static_cast<int>(std::lround(controls.ui_scale * 100.0f));
  out.push_back({l.scale_row, kRowColor, "UI scale " + std::to_string(percent) + "%  (F2 smaller, F3 larger)", text,
                 glm::vec4(1.0f)});
  out.push_back({l.scale_down, kButtonColor, "-", text, glm::vec4(1.0f)});
  out.push_back({l.scale_up, kButtonColor, "+", text, glm::vec4(1.0f)});
  out.push_back({l.volume_row, kRowColor, "", text, glm::vec4(1.0f)});
  for (std::size_t g = 0; g < kVolumes.size(); ++g) {
    int volume = static_cast<int>(std::lround(controls.*kVolumes[g].second * 100.0f));
    out.push_back({l.volume_label[g], kClear, std::string(kVolumes[g].first) + " " + std::to_string(volume) + "%", text,
                   glm::vec4(1.0f)});
    out.push_back({l.volume_down[g], kButtonColor, "-", text, glm::vec4(1.0f)});
    out.push_back({l.volume_up[g], kButtonColor, "+", text, glm::vec4(1.0f)});
  }
  out.push_back({l.defaults, kButtonColor, "Reset to the default controls", text, glm::vec4(1.0f)});
  out.push_back({l.hint, kClear, "F1 closes this panel; changes are saved at once", text, kDim});
  return out;
}

bool ControlsPanel::click(Controls& controls, glm::vec2 p, glm::vec2 canvas) {
  Layout l = layout(canvas);
  // Any click ends a wait, so one beside the rows cancels it and one on another row moves it.
  waiting_for_.clear();
  const auto& actions = control_actions();
  for (std::size_t i = 0; i < actions.size(); ++i)
    if (inside(l.rows[i], p)) {
      waiting_for_ = actions[i];
      // Nothing has changed yet, so the caller has nothing to save.
      return false;
    }
  float before = controls.ui_scale;
  if (inside(l.scale_down, p)) controls.ui_scale = stepped_ui_scale(controls.ui_scale, -1);
  if (inside(l.scale_up, p)) controls.ui_scale = stepped_ui_scale(controls.ui_scale, 1);
  // Compared by value: a button pressed at the limit leaves the scale as it was, and the file
  // isn't written for it.
  if (controls.ui_scale != before) return true;
  for (std::size_t g = 0; g < kVolumes.size(); ++g) {
    // A reference into the caller's controls, so the steps below change them directly.
    float& volume = controls.*kVolumes[g].second;
    const float was = volume;
    if (inside(l.volume_down[g], p)) volume = stepped_volume(volume, -1);
    if (inside(l.volume_up[g], p)) volume = stepped_volume(volume, 1);
    if (volume != was) return true;
  }
  if (inside(l.defaults, p)) {
    // The defaults are of the controls: the UI scale and the volumes stay as the player set them.
    Controls kept = controls;
    // Replaces everything, so the copy above has to be taken first.
    controls = default_controls();
    controls.ui_scale = kept.ui_scale;
    controls.music_volume = kept.music_volume;
    controls.engine_volume = kept.engine_volume;
    controls.effects_volume = kept.effects_volume;
    return true;
  }
  return false;
}

bool ControlsPanel::bind_key(Controls& controls, const std::string& key) {
  std::string action = waiting_for_;
  // Cleared before the checks, so Escape ends the wait as well. The name was copied because
  // clearing empties the member.
  waiting_for_.clear();
  if (action.empty() || key == "escape") return false;
  rebind(controls.keys, action, key);
  return true;
}

bool ControlsPanel::bind_pad(Controls& controls, const std::string& pad_input) {
  std::string action = waiting_for_;
  waiting_for_.clear();
  if (action.empty()) return false;
  // Touches only the pad table: the action's keys stay. Unlike bind_key, no input here cancels.
  rebind(controls.pad, action, pad_input);
  return true;
}

}  // namespace hl

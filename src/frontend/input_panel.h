// The desktop settings panel (F1): lists each action with its keys and pad inputs, rebinds
// one after a click, and sets the UI scale and the music, engine and effects volumes.
#pragma once

#include <array>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "frontend/ui_layer.h"
#include "platform/input/controls_config.h"

namespace hl {

class ControlsPanel {
 public:
  bool is_open() const { return open_; }
  void toggle();
  // True while a clicked action waits for its new key or pad input.
  bool waiting() const { return !waiting_for_.empty(); }

  std::vector<OverlayItem> items(const Controls& controls, glm::vec2 canvas) const;
  // Each returns true when it changed the controls.
  bool click(Controls& controls, glm::vec2 canvas_point, glm::vec2 canvas);
  bool bind_key(Controls& controls, const std::string& key);
  bool bind_pad(Controls& controls, const std::string& pad_input);

 private:
  struct Layout {
    glm::vec4 panel, title, scale_row, scale_down, scale_up, volume_row, defaults, hint;
    std::vector<glm::vec4> rows;
    // Per volume (music, engine, effects): its label, and its - and + buttons.
    std::array<glm::vec4, 3> volume_label, volume_down, volume_up;
    float unit = 1.0f;
  };
  static Layout layout(glm::vec2 canvas);

  bool open_ = false;
  std::string waiting_for_;
};

// Moves the UI scale a step up or down within its limits.
float stepped_ui_scale(float scale, int steps);
// Moves a volume a tenth up or down, from 0 to 1.
float stepped_volume(float volume, int steps);

}  // namespace hl

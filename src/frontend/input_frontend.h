// The window's input: routes SDL mouse, touch, keyboard and game-controller events to the
// widgets, the engine's Input and the controls panel, and keeps the control map saved.
#pragma once

#include <SDL.h>

#include <functional>
#include <string>

#include "frontend/input_panel.h"
#include "frontend/input_router.h"
#include "platform/input/controls_config.h"

namespace hl {

class UiLayer;
class World;

class InputFrontEnd {
 public:
  // Loads the control map from controls_path() and applies its UI scale to the layer. With
  // `writes_file` false (a scripted run on a save of its own) the file is only read: neither a
  // repair of it nor a change made in the panel is written.
  InputFrontEnd(Input& input, DrivingInput& driving, UiLayer& ui, SDL_Window* window, bool writes_file = true);
  ~InputFrontEnd();
  InputFrontEnd(const InputFrontEnd&) = delete;
  InputFrontEnd& operator=(const InputFrontEnd&) = delete;

  // Before the frame's events: touches that ended go, the others become stationary.
  void begin_frame();
  void handle(const SDL_Event& e, const World& world);
  // After the frame's events: the mouse axis of the frame.
  void end_events();
  // A panel key (see is_panel_key) as a press of it in the window would act; false for any
  // other key.
  bool panel_key(const std::string& name, bool down);
  // Draws the controls panel when it is open; call after the widgets every frame.
  void draw_overlay();

  // Told of every key that goes down or up through the control map, by its key name.
  std::function<void(const std::string& key, bool down)> on_key;

 private:
  glm::vec2 to_pixels(float window_x, float window_y) const;
  void mouse_at(glm::vec2 pixel);
  void key(const SDL_KeyboardEvent& k);
  void pad_button(const SDL_ControllerButtonEvent& b, const World& world);
  void pad_axis(const SDL_ControllerAxisEvent& a);
  void finger(const SDL_TouchFingerEvent& f, const World& world);
  void apply(bool save);

  Input& input_;
  UiLayer& ui_;
  SDL_Window* window_;
  std::string file_;
  bool writes_file_;
  Controls controls_;
  InputRouter router_;
  ControlsPanel panel_;
  float mouse_dx_ = 0.0f;
  glm::vec2 mouse_canvas_{0.0f};  // where the last mouse event put the pointer
  glm::vec2 mouse_moved_{0.0f};
  float wheel_ = 0.0f;
};

}  // namespace hl

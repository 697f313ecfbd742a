/*
 * Sorts SDL events between the widgets, the controls panel and the router; the panel gets presses
 * first while it is open or waits for a binding. A frame runs begin_frame, handle for its events,
 * end_events, then draw_overlay. Mouse travel and wheel turns add up in members between events,
 * and end_events hands them to Input and clears them. A change to the one Controls map goes
 * through apply, which gives it to the router and the UI layer before saving it.
 */
#include "frontend/input_frontend.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "frontend/saving_notice.h"
#include "frontend/ui_layer.h"
#include "platform/ads/ad_service.h"
#include "platform/audio/audio.h"
#include "platform/engine.h"
#include "platform/input/input.h"

namespace hl {

namespace {

// The "Mouse X" axis reads a tenth of a unit for each pixel the mouse moved this frame.
constexpr float kMouseAxisPerPixel = 0.1f;
// How far a stick or trigger must move to bind it in the controls panel.
constexpr Sint16 kBindAxis = 16000;

std::string key_name(SDL_Keycode key) {
  std::string name = SDL_GetKeyName(key);
  // Lower case makes SDL's "F1" the "f1" that panel_key compares with. The unsigned char matters
  // because tolower is undefined for negative values, which bytes of non-ASCII key names could be.
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  return name;
}

}  // namespace

// Members are built in the order the header declares them: file_ and writes_file_ must stay ahead
// of controls_, which is loaded from them.
InputFrontEnd::InputFrontEnd(Input& input, DrivingInput& driving, UiLayer& ui, SDL_Window* window, bool writes_file)
    : input_(input),
      ui_(ui),
      window_(window),
      file_(controls_path()),
      writes_file_(writes_file),
      controls_(load_controls(file_, writes_file)),
      router_(input, driving) {
  // The map has just been read, so it is put to use without being written back.
  apply(false);
  // The desktop cards name the keys the player has, remapped ones included.
  ads::set_key_source([this](const std::string& action) {
    // Looked up at each call, so a rebind shows without setting the source again. An action with
    // no key gives an empty string, one with several its first.
    auto it = controls_.keys.find(action);
    return it == controls_.keys.end() || it->second.empty() ? std::string() : it->second.front();
  });
}

// The key source holds `this`, so it must be taken back before the object goes.
InputFrontEnd::~InputFrontEnd() { ads::set_key_source(nullptr); }

// Puts the current map into force and, with `save`, writes it. A failed write is only reported:
// the new controls hold for this run.
void InputFrontEnd::apply(bool save) {
  router_.set_controls(controls_);
  ui_.set_ui_scale(controls_.ui_scale);
  if (!save || !writes_file_) return;
  if (std::string err = save_controls(controls_, file_); !err.empty())
    std::fprintf(stderr, "haulage: %s\n", err.c_str());
}

// SDL reports the mouse in window points; widgets are hit in drawable pixels.
glm::vec2 InputFrontEnd::to_pixels(float x, float y) const {
  // The sizes start at 1 and the divisor is kept at 1 or more, so a window of no size divides by
  // nothing worse than 1. With 1280 points across 2560 pixels, x = 100 becomes 200.
  int ww = 1, wh = 1, dw = 1, dh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  SDL_GL_GetDrawableSize(window_, &dw, &dh);
  return {x * static_cast<float>(dw) / static_cast<float>(std::max(ww, 1)),
          y * static_cast<float>(dh) / static_cast<float>(std::max(wh, 1))};
}

void InputFrontEnd::begin_frame() { router_.begin_frame(); }

void InputFrontEnd::end_events() {
  input_.mouse_x = mouse_dx_ * kMouseAxisPerPixel;
  input_.mouse_position = mouse_canvas_;
  input_.mouse_delta = mouse_moved_;
  input_.wheel = wheel_;
  input_.canvas = ui_.canvas();
  // Set every frame while the engine runs, so a volume changed in the panel is heard without a
  // call of its own.
  if (engine_running()) {
    AudioSystem& mix = audio();
    mix.music_volume = controls_.music_volume;
    mix.engine_volume = controls_.engine_volume;
    mix.effects_volume = controls_.effects_volume;
  }
  // Only the totals start afresh; mouse_canvas_ stays, as the next motion is measured from it.
  mouse_dx_ = 0.0f;
  mouse_moved_ = glm::vec2(0.0f);
  wheel_ = 0.0f;
}

// Adds up canvas travel, so several motions in one frame give their sum.
void InputFrontEnd::mouse_at(glm::vec2 pixel) {
  glm::vec2 canvas = ui_.to_canvas(pixel);
  mouse_moved_ += canvas - mouse_canvas_;
  mouse_canvas_ = canvas;
}

void InputFrontEnd::draw_overlay() {
  std::vector<OverlayItem> items =
      panel_.is_open() ? panel_.items(controls_, ui_.canvas()) : std::vector<OverlayItem>();
  // The saving notice is added whether or not the panel is open.
  for (OverlayItem& item : saving_notice_items(ui_.canvas())) items.push_back(std::move(item));
  ui_.draw_overlay(items);
}

void InputFrontEnd::handle(const SDL_Event& e, const World& world) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      key(e.key);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // Touches arrive as fingers too; their mouse copies would press a widget twice.
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      int slot = e.button.button == SDL_BUTTON_LEFT     ? 0
                 : e.button.button == SDL_BUTTON_RIGHT  ? 1
                 : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                        : -1;
      // Side buttons have no slot in mouse_buttons and are dropped.
      if (slot < 0) break;
      input_.last_pointer = Pointer::Mouse;
      if (down) input_.keys_last = false;
      input_.mouse_buttons[slot] = down;
      // Right and middle buttons reach Input alone; widgets and the panel answer to the left one.
      if (slot != 0) break;
      glm::vec2 pixel = to_pixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      mouse_canvas_ = ui_.to_canvas(pixel);
      // An open panel takes the press from the widgets, but a release still goes to them, so a
      // widget pressed before the panel opened gets its release.
      if (down && panel_.is_open()) {
        if (panel_.click(controls_, ui_.to_canvas(pixel), ui_.canvas())) apply(true);
      } else if (down) {
        ui_.pointer_down(world, UiLayer::kMouse, pixel);
      } else {
        ui_.pointer_up(UiLayer::kMouse, pixel);
      }
      break;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      input_.last_pointer = Pointer::Mouse;
      mouse_dx_ += static_cast<float>(e.motion.xrel);
      mouse_at(to_pixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      ui_.pointer_move(UiLayer::kMouse, to_pixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      break;
    case SDL_MOUSEWHEEL:
      if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
      input_.last_pointer = Pointer::Mouse;
      // A flipped wheel reports the opposite sign, so it is turned back: -1 flipped adds 1.
      wheel_ += static_cast<float>(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      finger(e.tfinger, world);
      break;
    case SDL_CONTROLLERDEVICEADDED:
      // SDL gives a device index here, but an instance id in the removal event below.
      router_.pad_added(e.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      router_.pad_removed(e.cdevice.which);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      pad_button(e.cbutton, world);
      break;
    case SDL_CONTROLLERAXISMOTION:
      pad_axis(e.caxis);
      break;
    default:
      break;
  }
}

void InputFrontEnd::key(const SDL_KeyboardEvent& k) {
  // Held keys repeat in SDL; dropping the repeats leaves one down for each press.
  if (k.repeat) return;
  bool down = k.type == SDL_KEYDOWN;
  // F11 is the window's own, its release too: nothing after this line sees it.
  if (k.keysym.sym == SDLK_F11) {
    if (!down) return;
    bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    return;
  }
  std::string name = key_name(k.keysym.sym);
  // Comes before the binding check, so a panel key can't be bound to an action, and F1 closes the
  // panel even while it waits.
  if (panel_key(name, down)) return;
  // Only presses are held back. Releases go on to the router, so a key held since before the click
  // doesn't stay down there.
  if (down && panel_.waiting()) {
    if (panel_.bind_key(controls_, name)) apply(true);
    return;
  }
  if (on_key) on_key(name, down);
  router_.key(name, down);
}

bool InputFrontEnd::panel_key(const std::string& name, bool down) {
  if (!is_panel_key(name)) return false;
  // The release is claimed too, so the router never sees half of a panel key.
  if (!down) return true;
  if (name == "f1") {
    panel_.toggle();
  } else {
    controls_.ui_scale = stepped_ui_scale(controls_.ui_scale, name == "f2" ? -1 : 1);
    apply(true);
  }
  return true;
}

void InputFrontEnd::pad_button(const SDL_ControllerButtonEvent& b, const World& world) {
  bool down = b.type == SDL_CONTROLLERBUTTONDOWN;
  if (down && panel_.waiting()) {
    const char* name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(b.button));
    // A button SDL has no name for leaves the panel waiting.
    if (name && panel_.bind_pad(controls_, name)) apply(true);
    return;
  }
  // The D-pad and A also drive the widget focus, yet still reach the router below.
  if (down && (b.button == SDL_CONTROLLER_BUTTON_DPAD_UP || b.button == SDL_CONTROLLER_BUTTON_DPAD_LEFT))
    ui_.focus_step(world, -1);
  if (down && (b.button == SDL_CONTROLLER_BUTTON_DPAD_DOWN || b.button == SDL_CONTROLLER_BUTTON_DPAD_RIGHT))
    ui_.focus_step(world, 1);
  if (b.button == SDL_CONTROLLER_BUTTON_A) {
    if (down)
      ui_.focus_press();
    else
      ui_.focus_release();
  }
  router_.pad_button(b.which, b.button, down);
}

void InputFrontEnd::pad_axis(const SDL_ControllerAxisEvent& a) {
  // Smaller movements go to the router instead, so a drifting stick binds nothing.
  if (panel_.waiting() && (a.value > kBindAxis || a.value < -kBindAxis)) {
    auto axis = static_cast<SDL_GameControllerAxis>(a.axis);
    const char* name = SDL_GameControllerGetStringForAxis(axis);
    if (!name) return;
    // A stick axis has two directions, bound apart: "leftx" at 20000 gives "leftx+", at -20000
    // "leftx-". A trigger moves one way and needs no sign.
    bool trigger = axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    std::string input = std::string(name) + (trigger ? "" : a.value > 0 ? "+" : "-");
    if (panel_.bind_pad(controls_, input)) apply(true);
    return;
  }
  router_.pad_axis(a.which, a.axis, a.value);
}

void InputFrontEnd::finger(const SDL_TouchFingerEvent& f, const World& world) {
  int dw = 1, dh = 1;
  SDL_GL_GetDrawableSize(window_, &dw, &dh);
  // Finger positions are fractions of the window, so they scale straight to pixels without
  // to_pixels: 0.5 of 2560 is 1280.
  glm::vec2 pixel{f.x * static_cast<float>(dw), f.y * static_cast<float>(dh)};
  TouchPhase phase = f.type == SDL_FINGERDOWN ? TouchPhase::Began
                     : f.type == SDL_FINGERUP ? TouchPhase::Ended
                                              : TouchPhase::Moved;
  // The router goes first because it gives the pointer id the widgets know this finger by.
  int pointer = router_.touch(f.fingerId, phase, ui_.to_canvas(pixel));
  if (pointer < 0) return;
  input_.last_pointer = Pointer::Touch;
  if (phase == TouchPhase::Began) input_.keys_last = false;
  if (phase == TouchPhase::Began && panel_.is_open()) {
    if (panel_.click(controls_, ui_.to_canvas(pixel), ui_.canvas())) apply(true);
    return;
  }
  if (phase == TouchPhase::Began)
    ui_.pointer_down(world, pointer, pixel);
  else if (phase == TouchPhase::Moved)
    ui_.pointer_move(pointer, pixel);
  else
    ui_.pointer_up(pointer, pixel);
}

}  // namespace hl

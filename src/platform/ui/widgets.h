// User-interface widgets: texts, images, buttons and sliders, laid out in a 1280x720
// reference canvas.
#pragma once

#include <glm/glm.hpp>
#include <string>

#include "platform/scene/component.h"
#include "platform/scene/event.h"

namespace hl {

// Placement on the reference canvas: a rectangle relative to an anchor point of the nearest
// parent widget (or of the canvas), in reference pixels with y up from the bottom-left, e.g.
// anchor [0.5, 0.5] with rect [-100, -30, 200, 60] centres a 200x60 box. An object has one
// layout: that of its first widget, which every other widget on it shares. The object's local
// x and y shift the rectangle (an animation slides a panel by moving its object).
// Widgets are drawn in creation order within a layer, higher layers over lower ones; an
// object is drawn in the highest layer of its widget and its widget ancestors.
class Widget : public Component {
  HL_CLASS(Widget, Component)
 public:
  glm::vec2 anchor{0.5f, 0.5f};
  glm::vec4 rect{-50.0f, -20.0f, 100.0f, 40.0f};  // x, y, width, height from the anchor
  int layer = 0;
  bool stretch = false;  // fills its parent (or the canvas) whatever its rect, as a backdrop does
};

class Text : public Widget {
  HL_CLASS(Text, Widget)
 public:
  std::string text;
  float font_size = 24.0f;
  glm::vec4 color{1.0f};
  std::string align = "center";  // "left", "center", "right"
  void set_text(const std::string& t) { text = t; }
};

class Image : public Widget {
  HL_CLASS(Image, Widget)
 public:
  glm::vec4 color{1.0f};
  float fill_amount = 1.0f;   // 0..1 for bars and radial fills
  std::string fill = "none";  // "none", "horizontal", "radial"
  std::string sprite;
  void set_fill_amount(float f) { fill_amount = f < 0 ? 0 : f > 1 ? 1 : f; }
};

class Button : public Widget {
  HL_CLASS(Button, Widget)
 public:
  bool interactable = true;
  Event on_click;
  Event on_pressed;
  Event on_released;
  bool pressed = false;

  // A finger's tap gives press, release, then click. Each returns false when the button
  // ignores it (inactive, disabled or not interactable).
  bool accepts_input() const;
  bool press();
  bool release();
  bool click();
};

// A slider is drawn as a track with a square handle, unless it names a `handle`: then its
// object's Image and children are its picture, and the handle (a child widget) slides across
// the slider's width with the value. With `spring_back` the value returns to the
// middle of the range when the player lets go, as a steering wheel does.
class Slider : public Widget {
  HL_CLASS(Slider, Widget)
 public:
  float min_value = 0.0f;
  float max_value = 1.0f;
  bool interactable = true;
  bool spring_back = false;
  ObjectRef handle;
  Event on_value_changed;

  float value() const { return value_; }
  // Clamps to the range; the change event fires only when the value really changes.
  void set_value(float v);
  void set_value_without_notify(float v);
  // Lets go of the slider: a spring-back slider returns to the middle of its range.
  void let_go();
  std::string content_error() const override;

 private:
  float value_ = 0.0f;
  float clamp(float v) const;
  void place_handle();
};

}  // namespace hl

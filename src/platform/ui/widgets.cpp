/*
 * Registers the widget types' fields, operations and readable properties, and holds the behaviour
 * of buttons and sliders. A button's press and release keep a `pressed` flag between them, while
 * click stands apart from it. Slider changes pass through clamp, then place_handle, and set_value
 * fires its event last.
 */
#include "platform/ui/widgets.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/object.h"

namespace hl {

HL_DECLARE(Widget) {
  return hl::declare<Widget>("Widget")
      .field("anchor", &Widget::anchor)
      .field("rect", &Widget::rect)
      .field("layer", &Widget::layer)
      .field("stretch", &Widget::stretch);
}

HL_DECLARE(Text) {
  return hl::declare<Text>("Text")
      .field("text", &Text::text)
      .field("font_size", &Text::font_size)
      .field("color", &Text::color)
      .field("align", &Text::align)
      .op("SetText", &Text::set_text);
}

// SetFill limits its argument to 0..1, while the `fill_amount` field is bound to the member
// itself.
HL_DECLARE(Image) {
  return hl::declare<Image>("Image")
      .field("color", &Image::color)
      .field("fill_amount", &Image::fill_amount)
      .field("fill", &Image::fill)
      .field("sprite", &Image::sprite)
      .op("SetFill", &Image::set_fill_amount)
      .prop("image.fill", PropShape::number(), [](Image& i) { return detail::format_float(i.fill_amount); })
      .prop("image.color", PropShape::numbers(4), [](Image& i) { return FieldTraits<glm::vec4>::to_text(i.color); });
}

HL_DECLARE(Button) {
  return hl::declare<Button>("Button")
      .field("interactable", &Button::interactable)
      .field("on_click", &Button::on_click)
      .field("on_pressed", &Button::on_pressed)
      .field("on_released", &Button::on_released)
      .op("Click", &Button::click)
      .op("Press", &Button::press)
      .op("Release", &Button::release);
}

HL_DECLARE(Slider) {
  return hl::declare<Slider>("Slider")
      .field("min_value", &Slider::min_value)
      .field("max_value", &Slider::max_value)
      .field("value", &Slider::value_)
      .field("interactable", &Slider::interactable)
      .field("spring_back", &Slider::spring_back)
      .field("handle", &Slider::handle)
      .field("on_value_changed", &Slider::on_value_changed)
      .op("SetValue", &Slider::set_value)
      .prop("slider.value", PropShape::number(), [](Slider& s) { return detail::format_float(s.value()); });
}

bool Button::accepts_input() const { return interactable && active_and_enabled(); }

bool Button::press() {
  if (!accepts_input()) return false;
  // Set before the event, so a listener already sees the button as pressed.
  pressed = true;
  on_pressed.fire();
  return true;
}

bool Button::release() {
  // Tests `pressed` rather than accepts_input(), so a button disabled during a hold can still be
  // let go. A second release does nothing.
  if (!pressed) return false;
  pressed = false;
  on_released.fire();
  return true;
}

bool Button::click() {
  // Does not look at `pressed`, so code can click without a press first.
  if (!accepts_input()) return false;
  on_click.fire();
  return true;
}

float Slider::clamp(float v) const {
  // std::clamp needs its lower bound first, so the limits are ordered here: with min 1 and max 0,
  // a value of 2 gives 1.
  return std::clamp(v, std::min(min_value, max_value), std::max(min_value, max_value));
}

void Slider::set_value(float v) {
  if (std::isnan(v)) return;  // lies in no range
  float c = clamp(v);
  // Compares after clamping: a slider at its maximum of 1 that is set to 5 stays silent.
  if (c == value_) return;
  value_ = c;
  // The value and handle are up to date before listeners run.
  place_handle();
  on_value_changed.fire(Value{value_});
}

void Slider::set_value_without_notify(float v) {
  if (std::isnan(v)) return;
  value_ = clamp(v);
  place_handle();
}

void Slider::let_go() {
  // Goes through set_value, so listeners hear of the return: a range of -1..1 comes back to 0.
  if (spring_back) set_value((min_value + max_value) / 2);
}

void Slider::place_handle() {
  SceneObject* h = handle.get();
  const Widget* hw = h ? h->get<Widget>() : nullptr;
  if (!hw) return;
  float span = max_value - min_value;
  // An empty range has no proportion, so the handle sits in the middle.
  float t = span != 0 ? (value_ - min_value) / span : 0.5f;
  // The object's layout is that of its first widget, which need not be this one.
  float width = scene_object().get<Widget>()->rect.z;
  glm::vec3 p = h->local_position();
  // With width 200, a handle 40 wide and t = 0.75, x is 0.25 * 160 = 40. A handle wider than the
  // slider stays at 0.
  p.x = (t - 0.5f) * std::max(0.0f, width - hw->rect.z);
  h->set_local_position(p);
}

std::string Slider::content_error() const {
  // Written as a negation so that a NaN limit is reported too; equal limits pass.
  if (!(min_value <= max_value)) return "min_value must not exceed max_value";
  return {};
}

}  // namespace hl

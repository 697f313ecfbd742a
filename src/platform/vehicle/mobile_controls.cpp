/*
 * Gathers pedal and steering buttons, the on-screen wheel and tilt into one report for the driving
 * input. Handlers store their own value and write_input() sends the whole state, with steering()
 * choosing the source by control type. update() swaps the visible controls when the type or the
 * tilt source changes, and imitates tilt from keys and buttons. Disabling withdraws the report and
 * clears the stored values.
 */
#include "platform/vehicle/mobile_controls.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/input/driving_input.h"
#include "platform/scene/object.h"

namespace hl {

HL_DECLARE(MobileControls) {
  return hl::declare<MobileControls>("MobileControls")
      .field("touch_controls", &MobileControls::touch_controls)
      .field("wheel_controls", &MobileControls::wheel_controls)
      .field("tilt_controls", &MobileControls::tilt_controls)
      .field("tilt_keys_hint", &MobileControls::tilt_keys_hint)
      .field("on_press", &MobileControls::on_press)
      .op("GasDown", &MobileControls::gas_down)
      .op("GasUp", &MobileControls::gas_up)
      .op("BrakeDown", &MobileControls::brake_down)
      .op("BrakeUp", &MobileControls::brake_up)
      .op("LeftDown", &MobileControls::left_down)
      .op("LeftUp", &MobileControls::left_up)
      .op("RightDown", &MobileControls::right_down)
      .op("RightUp", &MobileControls::right_up)
      .op("HandbrakeDown", &MobileControls::handbrake_down)
      .op("HandbrakeUp", &MobileControls::handbrake_up)
      .op("SteeringWheel", &MobileControls::steering_wheel)
      .op("SetTilt", &MobileControls::set_tilt)
      .op("SetControlType", &MobileControls::set_control_type)
      .kind("mobilecontrols");
}

void MobileControls::press(bool& held) {
  if (!active_and_enabled()) return;
  held = true;
  write_input();
  on_press.fire();
}

// A flag that on_disable() has cleared returns early, so a finger lifted afterwards does not put
// the withdrawn report back.
void MobileControls::release(bool& held) {
  if (!held) return;
  held = false;
  write_input();
}

void MobileControls::steering_wheel(float turn) {
  if (!active_and_enabled()) return;
  // The turn is kept under any control type, so switching to the wheel picks up its latest place.
  wheel_ = std::clamp(turn, -1.0f, 1.0f);
  if (control_type() == ControlType::SteeringWheel) write_input();
}

void MobileControls::set_tilt(float tilt) {
  if (!active_and_enabled()) return;
  tilt_ = std::clamp(tilt, -1.0f, 1.0f);
  sensor_ = true;
  if (control_type() == ControlType::Tilt) write_input();
}

void MobileControls::set_control_type(int type) {
  // The hl:: is needed, as the member of the same name hides the free function.
  hl::set_control_type(static_cast<ControlType>(std::clamp(type, 0, 2)));
}

float MobileControls::steering() const {
  switch (control_type()) {
    case ControlType::SteeringWheel:
      return wheel_;
    case ControlType::Tilt:
      return tilt_;
    case ControlType::TouchButtons:
      break;
  }
  // Left and right held together cancel to 0.
  return (right_ ? 1.0f : 0.0f) - (left_ ? 1.0f : 0.0f);
}

void MobileControls::write_input() {
  driving_input().report(DriveSource::Pedals, {(gas_ ? 1.0f : 0.0f) - (brake_ ? 1.0f : 0.0f), steering(),
                                               control_type() == ControlType::TouchButtons, handbrake_});
}

void MobileControls::show_controls(ControlType t) {
  // Until a sensor reports a tilt, tilt steering leans with the steering buttons and keys.
  bool emulated_tilt = t == ControlType::Tilt && !sensor_;
  if (SceneObject* o = touch_controls.get()) o->set_active(t == ControlType::TouchButtons || emulated_tilt);
  if (SceneObject* o = wheel_controls.get()) o->set_active(t == ControlType::SteeringWheel);
  if (SceneObject* o = tilt_controls.get()) o->set_active(t == ControlType::Tilt && sensor_);
  if (SceneObject* o = tilt_keys_hint.get()) o->set_active(emulated_tilt);
  shown_ = Shown{t, sensor_};
}

void MobileControls::on_enable() { show_controls(control_type()); }

void MobileControls::on_disable() {
  driving_input().withdraw(DriveSource::Pedals);
  gas_ = brake_ = left_ = right_ = handbrake_ = sensor_ = false;
  wheel_ = tilt_ = 0.0f;
}

void MobileControls::update() {
  ControlType t = control_type();
  if (!shown_ || shown_->type != t || shown_->sensor != sensor_) {
    show_controls(t);
    // A new type makes steering() read another value, so it is reported at once rather than at the
    // next touch.
    write_input();
  }
  if (t != ControlType::Tilt) return;
  Input& in = input();
  float lean = (in.key("steer_right") || right_ ? 1.0f : 0.0f) - (in.key("steer_left") || left_ ? 1.0f : 0.0f);
  // With nothing held, the sensor's tilt stands; without a sensor, the lean of 0 brings tilt_ back
  // to the middle.
  if (lean == 0.0f && sensor_) return;
  // A key or button takes over from the sensor until set_tilt() next reports.
  if (lean != 0.0f) sensor_ = false;
  float rate = kTiltRate * static_cast<float>(engine().clock.real_delta_time());
  // Moves by at most rate in a frame: with a rate of 0.1 and a lean of 1, 0.25 becomes 0.35, and
  // 0.95 stops at 1.
  float next = tilt_ + std::clamp(lean - tilt_, -rate, rate);
  if (next == tilt_) return;
  tilt_ = next;
  write_input();
}

}  // namespace hl

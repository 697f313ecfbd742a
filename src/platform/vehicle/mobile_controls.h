// On-screen driving controls: pedal and steering buttons, a steering wheel and tilt steering.
#pragma once

#include <optional>

#include "platform/scene/component.h"
#include "platform/scene/event.h"
#include "platform/vehicle/vehicle_system.h"

namespace hl {

// The scene's buttons bind their pressed and released events to GasDown/GasUp,
// BrakeDown/BrakeUp, LeftDown/LeftUp, RightDown/RightUp and HandbrakeDown/HandbrakeUp; a
// steering-wheel control sends SteeringWheel with -1 (full left) to 1 (full right). Each
// press of a pedal or steering button also fires on_press, where the game hooks in. The
// controls write the same held driving input as the keyboard and the console's `drive`.
//
// What steers follows the control type: the left and right buttons, the steering wheel, or
// the tilt of the device, which a sensor reports with SetTilt (-1 left .. 1 right). On the
// desktop the tilt is emulated from the steering keys (the held actions "steer_left" and
// "steer_right", Left/A and Right/D by default) at kTiltRate a second up to full tilt; with
// neither held it levels out again at the same rate; the on-screen steering buttons lean it
// the same way. touch_controls, wheel_controls and tilt_controls are shown while their
// control type is in force and hidden otherwise, except that tilt steering without a sensor
// (none has reported yet) keeps touch_controls and shows tilt_keys_hint instead of
// tilt_controls. Hidden or disabled, the controls take no presses and let go of what they held.
class MobileControls : public Behaviour {
  HL_CLASS(MobileControls, Behaviour)
 public:
  static constexpr float kTiltRate = 2.0f;

  ObjectRef touch_controls;
  ObjectRef wheel_controls;
  ObjectRef tilt_controls;
  ObjectRef tilt_keys_hint;
  Event on_press;

  void gas_down() { press(gas_); }
  void gas_up() { release(gas_); }
  void brake_down() { press(brake_); }
  void brake_up() { release(brake_); }
  void left_down() { press(left_); }
  void left_up() { release(left_); }
  void right_down() { press(right_); }
  void right_up() { release(right_); }
  void handbrake_down() { press(handbrake_); }
  void handbrake_up() { release(handbrake_); }
  void steering_wheel(float turn);
  void set_tilt(float tilt);
  float tilt() const { return tilt_; }
  // The package's set-control-type operation: 0 touch buttons, 1 steering wheel, 2 tilt.
  void set_control_type(int type);

  void on_enable() override;
  void on_disable() override;
  void update() override;

 private:
  void press(bool& held);
  void release(bool& held);
  float steering() const;
  void write_input();
  void show_controls(ControlType t);

  bool gas_ = false;
  bool brake_ = false;
  bool left_ = false;
  bool right_ = false;
  bool handbrake_ = false;
  float wheel_ = 0.0f;
  float tilt_ = 0.0f;
  bool sensor_ = false;  // the tilt came from a sensor, not the keyboard
  struct Shown {
    ControlType type;
    bool sensor;
  };
  std::optional<Shown> shown_;
};

}  // namespace hl

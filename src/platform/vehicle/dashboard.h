// The dashboard: lamp, gear, camera, slow-motion and quality buttons of the driving screen.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/event.h"

namespace hl {

class ChaseCamera;

// The scene's buttons call these operations. Each first has the package's own effect on the
// player vehicle (or on the engine), then fires its hook, where the game adds its part; a
// hook passes the state the button led to. Buttons do nothing while the dashboard is
// disabled or hidden.
//   Headlights      off → low beam → high beam → off; on_headlights(0 off, 1 low, 2 high)
//   LeftIndicator   left, or off when already left; on_left_indicator(Indicators value)
//   RightIndicator  right, or off when already right; on_right_indicator(Indicators value)
//   Hazard          all, or off when already all; on_hazard(Indicators value)
//   GearUp/GearDown one gear towards first / reverse; on_gear_up/on_gear_down(Gear value)
//   Drive/Reverse   first / reverse at once, as the D and R buttons say; on_gear_up/on_gear_down
//   GearLever(v)    a slider 0..1 read as round(2 × v), halves to even: 0 first, 1 neutral,
//                   2 reverse; nothing while the position is unchanged; on_gear_lever(position)
//   ChangeCamera    the chase camera's next available position; on_camera(position)
//   SlowMotion      game-time scale 0.2, or 1 when it is 0.2; on_slow_motion(scale)
//   QualityLow/QualityMedium/QualityHigh  quality level 1 / 3 / 5; on_quality(level)
class Dashboard : public Component {
  HL_CLASS(Dashboard, Component)
 public:
  Ref<ChaseCamera> chase_camera;  // the scene's first chase camera when unset
  int gear_lever_position = 0;
  Event on_headlights;
  Event on_left_indicator;
  Event on_right_indicator;
  Event on_hazard;
  Event on_gear_up;
  Event on_gear_down;
  Event on_gear_lever;
  Event on_camera;
  Event on_slow_motion;
  Event on_quality;

  void headlights();
  void left_indicator();
  void right_indicator();
  void hazard();
  void gear_up();
  void gear_down();
  void drive();
  void reverse();
  void gear_lever(float value);
  void change_camera();
  void slow_motion();
  void quality_low() { quality(1); }
  void quality_medium() { quality(3); }
  void quality_high() { quality(5); }

 private:
  void quality(int level);
};

}  // namespace hl

/*
 * Turns button presses into changes of the player vehicle, the camera, the clock or the quality
 * level, then tells the game through an event. Each operation makes its change first and fires
 * afterwards, so a listener reads the new state. The player is looked up afresh on each press.
 * Without one, the lamp and gear operations still fire, with the value for off, first gear or the
 * lever's position.
 */
#include "platform/vehicle/dashboard.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/scene/object.h"
#include "platform/vehicle/chase_camera.h"
#include "platform/vehicle/vehicle_controller.h"

namespace hl {

namespace {

constexpr double kSlowMotion = 0.2;

}  // namespace

HL_DECLARE(Dashboard) {
  return hl::declare<Dashboard>("Dashboard")
      .field("chase_camera", &Dashboard::chase_camera)
      .field("gear_lever_position", &Dashboard::gear_lever_position)
      .field("on_headlights", &Dashboard::on_headlights)
      .field("on_left_indicator", &Dashboard::on_left_indicator)
      .field("on_right_indicator", &Dashboard::on_right_indicator)
      .field("on_hazard", &Dashboard::on_hazard)
      .field("on_gear_up", &Dashboard::on_gear_up)
      .field("on_gear_down", &Dashboard::on_gear_down)
      .field("on_gear_lever", &Dashboard::on_gear_lever)
      .field("on_camera", &Dashboard::on_camera)
      .field("on_slow_motion", &Dashboard::on_slow_motion)
      .field("on_quality", &Dashboard::on_quality)
      .op("Headlights", &Dashboard::headlights)
      .op("LeftIndicator", &Dashboard::left_indicator)
      .op("RightIndicator", &Dashboard::right_indicator)
      .op("Hazard", &Dashboard::hazard)
      .op("GearUp", &Dashboard::gear_up)
      .op("GearDown", &Dashboard::gear_down)
      .op("Drive", &Dashboard::drive)
      .op("Reverse", &Dashboard::reverse)
      .op("GearLever", &Dashboard::gear_lever)
      .op("ChangeCamera", &Dashboard::change_camera)
      .op("SlowMotion", &Dashboard::slow_motion)
      .op("QualityLow", &Dashboard::quality_low)
      .op("QualityMedium", &Dashboard::quality_medium)
      .op("QualityHigh", &Dashboard::quality_high)
      .kind("dashboard");
}

// The vehicle's two beam flags hold the state between presses. High is tested first because low
// stays lit under it, so the press after high clears both.
void Dashboard::headlights() {
  if (!active_and_enabled()) return;
  int state = 0;
  if (VehicleController* v = VehicleController::player()) {
    if (v->high_beam) {
      v->low_beam = v->high_beam = false;
    } else if (v->low_beam) {
      v->high_beam = true;
      state = 2;
    } else {
      v->low_beam = true;
      state = 1;
    }
  }
  on_headlights.fire(Value{state});
}

namespace {

// One field holds the indicator state, so choosing a side replaces the other: Right while Left is
// on gives Right, and a second Right gives Off. Hazard works the same way with All.
Value toggle(VehicleController* v, Indicators side) {
  if (!v) return Value{static_cast<int>(Indicators::Off)};
  v->indicators = v->indicators == side ? Indicators::Off : side;
  return Value{static_cast<int>(v->indicators)};
}

}  // namespace

void Dashboard::left_indicator() {
  if (!active_and_enabled()) return;
  on_left_indicator.fire(toggle(VehicleController::player(), Indicators::Left));
}

void Dashboard::right_indicator() {
  if (!active_and_enabled()) return;
  on_right_indicator.fire(toggle(VehicleController::player(), Indicators::Right));
}

void Dashboard::hazard() {
  if (!active_and_enabled()) return;
  on_hazard.fire(toggle(VehicleController::player(), Indicators::All));
}

void Dashboard::gear_up() {
  if (!active_and_enabled()) return;
  VehicleController* v = VehicleController::player();
  if (v) v->gear_up();
  on_gear_up.fire(Value{static_cast<int>(v ? v->gear : Gear::First)});
}

void Dashboard::gear_down() {
  if (!active_and_enabled()) return;
  VehicleController* v = VehicleController::player();
  if (v) v->gear_down();
  on_gear_down.fire(Value{static_cast<int>(v ? v->gear : Gear::First)});
}

void Dashboard::drive() {
  if (!active_and_enabled()) return;
  VehicleController* v = VehicleController::player();
  if (v) v->gear = Gear::First;
  on_gear_up.fire(Value{static_cast<int>(Gear::First)});
}

void Dashboard::reverse() {
  if (!active_and_enabled()) return;
  VehicleController* v = VehicleController::player();
  if (v) v->gear = Gear::Reverse;
  // With no vehicle to put in reverse, the hook is told first gear, as in gear_down().
  on_gear_down.fire(Value{static_cast<int>(v ? Gear::Reverse : Gear::First)});
}

// The middle position needs a value strictly between 0.25 and 0.75: 0.25 doubles to 0.5 and rounds
// to 0, while 0.75 doubles to 1.5 and rounds to 2.
void Dashboard::gear_lever(float value) {
  if (!active_and_enabled()) return;
  // nearbyint rounds halves to even under the default rounding mode.
  int p = static_cast<int>(std::nearbyint(2.0 * std::clamp(static_cast<double>(value), 0.0, 1.0)));
  // A dragged slider can send many values within one position; only a change of position sets the
  // gear and fires the hook.
  if (p == gear_lever_position) return;
  gear_lever_position = p;
  // The position is used directly as the Gear value, so the enum must keep first, neutral and
  // reverse at 0, 1 and 2.
  if (VehicleController* v = VehicleController::player()) v->gear = static_cast<Gear>(p);
  on_gear_lever.fire(Value{p});
}

void Dashboard::change_camera() {
  if (!active_and_enabled()) return;
  ChaseCamera* c = chase_camera.get();
  if (!c) c = world().find<ChaseCamera>();
  // With no camera to change, the hook does not fire.
  if (!c) return;
  c->next_position();
  on_camera.fire(Value{c->position});
}

void Dashboard::slow_motion() {
  if (!active_and_enabled()) return;
  Clock& clock = engine().clock;
  // A scale within a millionth of 0.2 counts as slow motion and goes back to 1; any other becomes
  // 0.2.
  clock.set_scale(std::fabs(clock.scale() - kSlowMotion) < 1e-6 ? 1.0 : kSlowMotion);
  on_slow_motion.fire(Value{static_cast<float>(clock.scale())});
}

void Dashboard::quality(int level) {
  if (!active_and_enabled()) return;
  engine().device.quality_level = level;
  on_quality.fire(Value{level});
}

}  // namespace hl

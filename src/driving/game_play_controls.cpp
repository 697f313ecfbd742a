/*
 * Turns presses on the driving display into changes to the truck, its lights, its cameras and the
 * display itself. Handlers that act on the truck look it or its parts up at the moment of the
 * press and do nothing while there is none. The speed buttons change the vehicle's own top speed,
 * and the text is then read back from it. Pedal and steering presses drain the fill bar, which
 * update checks every frame to hold the truck to a low torque and top speed once it is empty.
 */
#include <charconv>
#include <cmath>
#include <glm/glm.hpp>

#include "core/keys.h"
#include "driving/game_play.h"
#include "driving/level_seletion.h"
#include "effects/player_collision_control.h"
#include "effects/silencer_smoke.h"
#include "menu/main_menu.h"
#include "platform/anim/animator.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/render.h"
#include "platform/scene/context.h"
#include "platform/scene/object.h"
#include "platform/scene/world.h"
#include "platform/store/prefs.h"
#include "platform/time/clock.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/chase_camera.h"
#include "platform/vehicle/dashboard.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_system.h"

namespace {

constexpr glm::vec4 kRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr glm::vec4 kBlack{0.0f, 0.0f, 0.0f, 1.0f};
constexpr glm::vec4 kGreen{0.0f, 1.0f, 0.0f, 1.0f};
constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kYellow{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};

constexpr float kHandbrakeDrag = 10.0f;
constexpr float kReleasedDrag = 0.01f;
constexpr float kSpeedStep = 5.0f;
// The two limits are compared before the step is taken, so the reachable range is one step wider:
// from 120 a press still gives 125, and from 40 one still gives 35.
constexpr float kHighestBeforeStep = 120.0f;
constexpr float kLowestBeforeStep = 40.0f;
// A full bar of 1 lasts for about 1000 presses.
constexpr float kFillPerPress = 0.001f;
// A little above zero, because taking 0.001 away again and again in float need not end on exactly
// 0. It is a tenth of one press, so a bar with a whole press left does not count as empty.
constexpr float kEmptyFill = 0.0001f;
constexpr float kHeldTorque = 120.0f;
constexpr float kHeldTopSpeed = 20.0f;
constexpr double kArrowDelayToggle = 1.5;
constexpr double kArrowDelayClose = 1.2;
constexpr int kLevelWithoutRearView = 4;

constexpr glm::vec3 kScreenAxis{0.0f, 0.0f, 1.0f};

const glm::vec4& icon_colour(int state) {
  switch (state) {
    case 1:
      return kYellow;
    case 2:
      return kGreen;
    default:
      return kWhite;
  }
}

// A top speed as the player reads it: 85, or 85.5 when it is not whole.
std::string plain_number(float value) {
  // The bound keeps the cast inside a 32-bit long. Larger values, and those with a fraction, go
  // through to_chars, which writes the shortest text that reads back as the same float.
  if (value == std::floor(value) && std::fabs(value) < 1e9f) return std::to_string(static_cast<long>(value));
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, ec == std::errc() ? end : buf);
}

void set_drag(hl::RigidBody& body, float drag) {
  body.drag = drag;
  body.angular_drag = drag;
}

void show_camera_view(hl::ObjectRef carrier) { carrier->get<hl::Camera>()->set_enabled(true); }

// The driving display is up during the intro, before any truck is in play: the controls
// that act on the truck or its parts do nothing until there is one.
hl::VehicleController* truck() { return hl::VehicleController::player(); }
PlayerCollisionControl* truck_parts() { return PlayerCollisionControl::Instance.get(); }
SilencerSmoke* truck_lights() { return SilencerSmoke::instance.get(); }

}  // namespace

// Written again every frame while the bar is empty, so a top speed raised with the speed buttons
// falls back to 20 at the next update.
void GamePlay::update() {
  if (fillbar->fill_amount > kEmptyFill) return;
  if (hl::VehicleController* held = hl::VehicleController::first_found()) {
    held->max_engine_torque = kHeldTorque;
    held->top_speed = kHeldTopSpeed;
  }
}

void GamePlay::OnDrivingButtonPress() { fillbar->set_fill_amount(fillbar->fill_amount - kFillPerPress); }

// Goes round wheel, tilt and touch buttons, with the index at 1, -1 and 0 after each. The index
// lives in this object and is not saved, and the stored choice that SwitchControls uses is not
// updated.
void GamePlay::ChangeControl() {
  switch (controlindex) {
    case 0:
      hl::set_control_type(hl::ControlType::SteeringWheel);
      controlindex = 1;
      break;
    case 1:
      hl::set_control_type(hl::ControlType::Tilt);
      controlindex = -1;
      break;
    case -1:
      hl::set_control_type(hl::ControlType::TouchButtons);
      controlindex = 0;
      break;
    default:
      break;
  }
}

// Swaps between touch buttons (0) and wheel (1) by the stored setting, so the choice outlasts the
// scene. Any other stored value is left alone.
void GamePlay::SwitchControls() {
  hl::Prefs& prefs = context().prefs;
  switch (prefs.get_int(haulage::key::control)) {
    case 0:
      prefs.set_int(haulage::key::control, 1);
      hl::set_control_type(hl::ControlType::SteeringWheel);
      break;
    case 1:
      prefs.set_int(haulage::key::control, 0);
      hl::set_control_type(hl::ControlType::TouchButtons);
      break;
    default:
      break;
  }
}

void GamePlay::MeshBrakeControlDown() {
  if (PlayerCollisionControl* parts = truck_parts()) parts->BrakeMesh->material().emission = kRed;
}

void GamePlay::MeshBrakeControlUp() {
  if (PlayerCollisionControl* parts = truck_parts()) parts->BrakeMesh->material().emission = kBlack;
}

// Truck and lights must both be there before anything changes, so the drag is never raised without
// the rest of the handler running.
void GamePlay::HandBreakDown() {
  hl::VehicleController* vehicle = truck();
  SilencerSmoke* lights = truck_lights();
  if (!vehicle || !lights) return;
  set_drag(vehicle->body(), kHandbrakeDrag);
  vehicle->set_speed(0.0f);
  lights->TyreExast->set_active(false);
}

void GamePlay::HandBreakUp() {
  hl::VehicleController* vehicle = truck();
  SilencerSmoke* lights = truck_lights();
  if (!vehicle || !lights) return;
  set_drag(vehicle->body(), kReleasedDrag);
  lights->TyreExast->set_active(false);
}

// An index of 0 means the lights are off and the next press turns them on. Without a truck it
// stays as it is, so the icon and the lamps keep in step.
void GamePlay::ChangeHeadight() {
  SilencerSmoke* lights = truck_lights();
  if (!lights) return;
  if (headlightindex == 0) {
    lights->SpotLights->set_active(true);
    headlight->color = kGreen;
    headlightindex = -1;
  } else if (headlightindex == -1) {
    lights->SpotLights->set_active(false);
    headlight->color = kWhite;
    headlightindex = 0;
  }
}

void GamePlay::show_top_speed() {
  if (hl::VehicleController* vehicle = truck()) speedtext->set_text(plain_number(vehicle->top_speed));
}

// Speed is true while the panel is out, so the animation is picked from the old value before it is
// flipped.
void GamePlay::SPeedHandlingButnON() {
  animspeedbase->play(Speed ? "SpeedOutAnimation" : "SpeedAndrANim");
  Speed = !Speed;
  invoke("SpeedArrowAnim", kArrowDelayToggle);
  show_top_speed();
}

// Closes the panel whatever its state; clearing the flag makes the next press of the toggle open
// it.
void GamePlay::SpeedBarWapis() {
  animspeedbase->play("SpeedOutAnimation");
  invoke("SpeedArrowAnim", kArrowDelayClose);
  show_top_speed();
  Speed = false;
}

void GamePlay::SpeedArrowAnim() {
  // Half a turn at normal speed, so a second call brings the arrow back. At time scale 0 the angle
  // is 0 and the arrow stays put.
  SpeedArrow->scene_object().rotate(kScreenAxis, static_cast<float>(180.0 * context().clock.scale()));
}

void GamePlay::speediNCRZ() {
  hl::VehicleController* vehicle = truck();
  if (!vehicle) return;
  if (vehicle->top_speed <= kHighestBeforeStep) vehicle->top_speed += kSpeedStep;
  show_top_speed();
}

void GamePlay::speedDecrz() {
  hl::VehicleController* vehicle = truck();
  if (!vehicle) return;
  if (vehicle->top_speed >= kLowestBeforeStep) vehicle->top_speed -= kSpeedStep;
  show_top_speed();
}

void GamePlay::OnHeadlights(int state) { LevelSeletion::Instance->Headlights->color = icon_colour(state); }

// Both lamps are set on every call, so the two are never lit together; a state other than this
// side's own leaves both dark.
void GamePlay::OnLeftIndicator(int state) {
  LevelSeletion& lamps = *LevelSeletion::Instance;
  lamps.RightBlink->set_active(false);
  lamps.LeftBlink->set_active(state == static_cast<int>(hl::Indicators::Left));
}

void GamePlay::OnRightIndicator(int state) {
  LevelSeletion& lamps = *LevelSeletion::Instance;
  lamps.RightBlink->set_active(state == static_cast<int>(hl::Indicators::Right));
  lamps.LeftBlink->set_active(false);
}

// Switches the camera and the screen's first material together, so the screen shows the blackout
// material whenever its camera is off. Level 4 is left out altogether.
void GamePlay::rear_view(bool on) {
  PlayerCollisionControl* held = truck_parts();
  if (MainMenu::levelNo == kLevelWithoutRearView || !held) return;
  PlayerCollisionControl& parts = *held;
  parts.BackCamera->set_enabled(on);
  hl::MeshRenderer& screen = *parts.BackCameraMesh;
  // The write to slot 0 below needs at least one slot to exist.
  if (screen.materials.empty()) screen.materials.resize(1);
  screen.materials[0] = on ? parts.BackCameraMaterial : parts.BlackOut;
}

// A shift button sets the view by its direction alone and ignores the gear reached; the lever
// compares its position with reverse.
void GamePlay::OnGearUp(int) { rear_view(false); }

void GamePlay::OnGearDown(int) { rear_view(true); }

void GamePlay::OnGearLever(int position) { rear_view(position == static_cast<int>(hl::Gear::Reverse)); }

// The camera assigned on the dashboard comes first, and the world is searched when there is none.
// The result can still be null, so callers have to check it.
hl::ChaseCamera* GamePlay::chase_camera() const {
  if (hl::ChaseCamera* own = scene_object().get<hl::Dashboard>()->chase_camera.get()) return own;
  return context().world.find<hl::ChaseCamera>();
}

// Sets up the views for positions 0, 1, 2 and 5; other positions change nothing. Position 5 sends
// the chase camera back to position 0 and restores the driver, the main view and the hidden hood
// camera as position 0 has them.
void GamePlay::OnCamera(int position) {
  PlayerCollisionControl* held = truck_parts();
  if (!held) return;
  PlayerCollisionControl& parts = *held;
  switch (position) {
    case 0:
      parts.PlayerDriver->set_active(true);
      parts.HoodCamera->set_active(false);
      show_camera_view(CarCameraComponent);
      LevelSeletion::Instance->drag->set_active(true);
      parts.SideCamera->set_enabled(false);
      break;
    case 1:
      parts.PlayerDriver->set_active(false);
      show_camera_view(CarCameraComponent);
      LevelSeletion::Instance->drag->set_active(true);
      parts.SideCamera->set_enabled(true);
      break;
    case 2:
      parts.SideCamera->set_enabled(false);
      break;
    case 5:
      if (hl::ChaseCamera* chase = chase_camera()) chase->set_position(0);
      LevelSeletion::Instance->drag->set_active(true);
      parts.PlayerDriver->set_active(true);
      parts.HoodCamera->set_active(false);
      show_camera_view(CarCameraComponent);
      break;
    default:
      break;
  }
}

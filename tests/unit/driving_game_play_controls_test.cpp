// The extra driving controls: top speed, the speed and fill bars, control types, brake
// lights, handbrake, headlights, and the game's part of the dashboard's buttons.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "core/keys.h"
#include "driving/level_seletion.h"
#include "driving_gameplay_fixture.h"
#include "effects/player_collision_control.h"
#include "effects/silencer_smoke.h"
#include "platform/anim/animator.h"
#include "platform/render/render.h"
#include "platform/vehicle/chase_camera.h"
#include "platform/vehicle/dashboard.h"
#include "platform/vehicle/mobile_controls.h"

namespace game::test {
namespace {

// Icon colours are compared exactly, so these must equal the game's own values to the last bit.
constexpr glm::vec4 kWhite{1, 1, 1, 1};
constexpr glm::vec4 kGreen{0, 1, 0, 1};
constexpr glm::vec4 kYellow{1, 235.0f / 255.0f, 4.0f / 255.0f, 1};

// Turn about the screen's axis in degrees, within (-180, 180].
float screen_turn(const hl::SceneObject& o) {
  glm::quat q = o.local_rotation();
  // For a turn about z alone, atan2(z, w) is half the angle. A quaternion and its negative are the
  // same rotation, so the doubled angle can come out a full turn off; remainder folds it back, for
  // example 270 to -90. The next line then moves -180 to 180, with a small tolerance.
  float turn = std::remainder(glm::degrees(2.0f * std::atan2(q.z, q.w)), 360.0f);
  return turn <= -180.0f + 1e-3f ? turn + 360.0f : turn;
}

// The accessors dereference objects of the running level without a check, so start_level has to
// come first in each test. The dashboard and pedals sit on the same scene object as the game.
class DrivingControlsTest : public DrivingTest {
 protected:
  hl::Dashboard& dashboard() { return *game().scene_object().get<hl::Dashboard>(); }
  hl::MobileControls& pedals() { return *game().scene_object().get<hl::MobileControls>(); }
  PlayerCollisionControl& parts() { return *PlayerCollisionControl::Instance; }
  LevelSeletion& lamps() { return *LevelSeletion::Instance; }
};

TEST_F(DrivingControlsTest, TopSpeedStepsByFiveWithinItsBounds) {
  struct Case {
    float start;
    bool plus;
    float once;
    float twice;
    std::string shown;
  };
  // The bound is tested before the step, so one press may pass it: 120 goes to 125 and then stays,
  // while 123 is already too high to move. Downwards, 40 goes to 35 and stays, and 37 is refused.
  // The last row is far from both bounds, so both presses count, and the text keeps the half.
  const Case cases[] = {
      {118, true, 123, 123, "123"}, {120, true, 125, 125, "125"},        {42, false, 37, 37, "37"},
      {40, false, 35, 35, "35"},    {87.5f, true, 92.5f, 97.5f, "97.5"},
  };
  start_level(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + (c.plus ? " plus" : " minus"));
    truck().top_speed = c.start;
    c.plus ? game().speediNCRZ() : game().speedDecrz();
    EXPECT_FLOAT_EQ(truck().top_speed, c.once);
    c.plus ? game().speediNCRZ() : game().speedDecrz();
    EXPECT_FLOAT_EQ(truck().top_speed, c.twice);
    EXPECT_EQ(game().speedtext->text, c.shown);
  }
}

TEST_F(DrivingControlsTest, SpeedPanelSlidesAndTurnsItsArrowByTheTimeScale) {
  start_level(1);
  hl::SceneObject& arrow = game().SpeedArrow->scene_object();
  truck().top_speed = 85;
  game().SPeedHandlingButnON();
  EXPECT_TRUE(game().Speed);
  EXPECT_EQ(game().animspeedbase->last_played(), "SpeedAndrANim");
  EXPECT_EQ(game().speedtext->text, "85");
  // The arrow turns some time after the press: nothing has moved at 1.45 s, and the turn is done
  // at 1.55 s.
  run_seconds(1.45);
  EXPECT_NEAR(screen_turn(arrow), 0.0f, 1e-3f);
  run_seconds(0.1);
  EXPECT_NEAR(std::fabs(screen_turn(arrow)), 180.0f, 1e-3f);

  game().SPeedHandlingButnON();
  EXPECT_FALSE(game().Speed);
  EXPECT_EQ(game().animspeedbase->last_played(), "SpeedOutAnimation");
  engine.clock.set_scale(0.5);
  // At half scale, 3.1 s of frames are 1.55 s on the game clock, the same wait as for the opening.
  run_seconds(3.1);
  EXPECT_NEAR(screen_turn(arrow), -90.0f, 1e-3f);

  engine.clock.set_scale(1.0);
  game().SPeedHandlingButnON();
  // Closing straight after opening does not drop the turns already due. The arrow moves twice,
  // first from -90 to 90 and later back to -90.
  game().SpeedBarWapis();
  EXPECT_FALSE(game().Speed);
  EXPECT_EQ(game().animspeedbase->last_played(), "SpeedOutAnimation");
  run_seconds(1.25);
  EXPECT_NEAR(screen_turn(arrow), 90.0f, 1e-3f);
  run_seconds(0.3);
  EXPECT_NEAR(screen_turn(arrow), -90.0f, 1e-3f);
}

TEST_F(DrivingControlsTest, AnEmptyFillBarHoldsTheTruckAtTwentyWhateverTheSpeedPanelDoes) {
  start_level(1);
  game().fillbar->fill_amount = 1.0f;
  // The presses drain the bar but leave a sliver, so the truck keeps its top speed of 90. The
  // single brake press below uses up the rest, which shows that both pedals draw on the same bar.
  for (int i = 0; i < 999; ++i) {
    pedals().gas_down();
    pedals().gas_up();
  }
  frames(1);
  EXPECT_FLOAT_EQ(truck().top_speed, 90.0f);
  pedals().brake_down();
  pedals().brake_up();
  // A thousand small float subtractions need not land on exactly zero, hence the tolerance.
  EXPECT_LE(game().fillbar->fill_amount, 0.0001f);
  frames(1);
  EXPECT_FLOAT_EQ(truck().top_speed, 20.0f);
  EXPECT_FLOAT_EQ(truck().max_engine_torque, 120.0f);

  // The panel still steps the speed from 20 and shows 25, but the empty bar forces 20 again in the
  // next frame.
  game().speediNCRZ();
  EXPECT_EQ(game().speedtext->text, "25");
  frames(1);
  EXPECT_FLOAT_EQ(truck().top_speed, 20.0f);
  // A press on an empty bar must not take it below zero.
  pedals().gas_down();
  EXPECT_EQ(game().fillbar->fill_amount, 0.0f);
}

TEST_F(DrivingControlsTest, ChangeControlCyclesFromSteeringWheelWhateverIsInForce) {
  start_level(1);
  // Tilt is in force, yet the first change gives the steering wheel: the button keeps its own
  // place in the cycle and does not start from the current type. The fourth step shows the wrap,
  // and no key is written on the way.
  hl::set_control_type(hl::ControlType::Tilt);
  const hl::ControlType cycle[] = {hl::ControlType::SteeringWheel, hl::ControlType::Tilt, hl::ControlType::TouchButtons,
                                   hl::ControlType::SteeringWheel};
  for (hl::ControlType expected : cycle) {
    game().ChangeControl();
    EXPECT_EQ(hl::control_type(), expected);
  }
  EXPECT_TRUE(events_of("key.write").empty());
}

TEST_F(DrivingControlsTest, SwitchControlsTogglesTheSceneKeyOnly) {
  struct Case {
    std::optional<int> stored;
    int after;
    hl::ControlType type;
  };
  // A key never written counts as 0 and becomes 1. A value that is neither 0 nor 1 stays as it is
  // and leaves the control type alone, which is why Tilt is put in force before the switch.
  const Case cases[] = {
      {std::nullopt, 1, hl::ControlType::SteeringWheel},
      {1, 0, hl::ControlType::TouchButtons},
      {5, 5, hl::ControlType::Tilt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "never written");
    prefs().delete_key(haulage::key::control);
    if (c.stored) prefs().set_int(haulage::key::control, *c.stored);
    start_level(1);
    hl::set_control_type(hl::ControlType::Tilt);
    game().SwitchControls();
    EXPECT_EQ(prefs().get_int(haulage::key::control), c.after);
    EXPECT_EQ(hl::control_type(), c.type);
    // Any key written must be the scene's own with the new value; a write to another key fails
    // here.
    for (const std::string& e : events_of("key.write")) EXPECT_EQ(e, "key.write control " + std::to_string(c.after));
  }
}

TEST_F(DrivingControlsTest, BrakeLightsGlowOnlyWhileTheBrakeButtonIsHeld) {
  start_level(1);
  hl::Button& brake = *engine.world.find_by_name("Brake")->get<hl::Button>();
  hl::MeshRenderer& lights = *parts().BrakeMesh;
  const hl::Material* shared = lights.shared_material();
  brake.press();
  EXPECT_EQ(lights.shared_material()->emission, glm::vec4(1, 0, 0, 1));
  // The glow goes to a different material from the one the lights started with, so whatever else
  // uses the shared one does not light up.
  EXPECT_NE(lights.shared_material(), shared);
  brake.release();
  EXPECT_EQ(lights.shared_material()->emission, glm::vec4(0, 0, 0, 1));
}

TEST_F(DrivingControlsTest, HandbrakeHoldsTheTruckAndReleasesItToLowDrag) {
  start_level(1);
  truck().set_speed(40.0f);
  // The object is switched on by hand before the press and again before the release, so each call
  // has to switch it off by itself.
  SilencerSmoke::instance->TyreExast->set_active(true);
  game().HandBreakDown();
  EXPECT_FLOAT_EQ(truck().body().drag, 10.0f);
  EXPECT_FLOAT_EQ(truck().body().angular_drag, 10.0f);
  // No frame has run since the press: the truck is stopped at once, not slowed down by the drag.
  EXPECT_NEAR(truck().speed(), 0.0f, 1e-3f);
  EXPECT_FALSE(SilencerSmoke::instance->TyreExast->active_self());
  SilencerSmoke::instance->TyreExast->set_active(true);
  game().HandBreakUp();
  EXPECT_FLOAT_EQ(truck().body().drag, 0.01f);
  EXPECT_FLOAT_EQ(truck().body().angular_drag, 0.01f);
  EXPECT_FALSE(SilencerSmoke::instance->TyreExast->active_self());
}

TEST_F(DrivingControlsTest, HeadlightSwitchTogglesTheSpotLightsAndItsIcon) {
  start_level(1);
  hl::SceneObject& spots = *SilencerSmoke::instance->SpotLights;
  // The second round checks that switching off leaves the toggle ready to start over.
  for (int round = 0; round < 2; ++round) {
    game().ChangeHeadight();
    EXPECT_TRUE(spots.active_self());
    EXPECT_EQ(game().headlight->color, kGreen);
    game().ChangeHeadight();
    EXPECT_FALSE(spots.active_self());
    EXPECT_EQ(game().headlight->color, kWhite);
  }
}

TEST_F(DrivingControlsTest, DashboardHeadlightIconFollowsTheBeams) {
  start_level(1);
  // The icon has three states, and the fourth press is back at the first.
  const glm::vec4 colours[] = {kYellow, kGreen, kWhite, kYellow};
  for (const glm::vec4& colour : colours) {
    dashboard().headlights();
    EXPECT_EQ(lamps().Headlights->color, colour);
  }
}

TEST_F(DrivingControlsTest, IndicatorButtonsShowOneLampOrNone) {
  start_level(1);
  struct Step {
    bool left;
    bool left_lamp;
    bool right_lamp;
  };
  // Pressing the lit side again puts its lamp out, and pressing the other side moves the light
  // over. Both directions are covered, and the last step leaves both lamps dark.
  const Step steps[] = {{true, true, false}, {true, false, false}, {false, false, true},
                        {true, true, false}, {false, false, true}, {false, false, false}};
  for (const Step& s : steps) {
    s.left ? dashboard().left_indicator() : dashboard().right_indicator();
    EXPECT_EQ(lamps().LeftBlink->active_self(), s.left_lamp);
    EXPECT_EQ(lamps().RightBlink->active_self(), s.right_lamp);
  }
  // The lamp is lit by hand to show that the hazard button changes the truck's indicators but does
  // not touch the lamps.
  lamps().LeftBlink->set_active(true);
  dashboard().hazard();
  EXPECT_EQ(truck().indicators, hl::Indicators::All);
  EXPECT_TRUE(lamps().LeftBlink->active_self());
}

TEST_F(DrivingControlsTest, GearsSwitchTheRearViewExceptInLevelFour) {
  for (int level : {3, 4}) {
    SCOPED_TRACE("level " + std::to_string(level));
    start_level(level);
    const bool changes = level != 4;
    hl::Camera& rear = *parts().BackCamera;
    hl::MeshRenderer& screen = *parts().BackCameraMesh;
    const hl::MaterialRef original = screen.materials[0];
    // In level 4 the camera must stay off and the screen must keep its first material whatever the
    // gear. In other levels the screen shows the camera's material when on and the black one when
    // off.
    auto expect_rear_view = [&](bool on) {
      EXPECT_EQ(rear.enabled(), changes && on);
      EXPECT_EQ(screen.materials[0], !changes ? original : on ? parts().BackCameraMaterial : parts().BlackOut);
    };
    // The rear view follows the control used and not the gear itself: shifting down into neutral
    // turns it on, while moving the lever to neutral further down turns it off.
    dashboard().gear_down();
    EXPECT_EQ(truck().gear, hl::Gear::Neutral);
    expect_rear_view(true);
    dashboard().gear_up();
    EXPECT_EQ(truck().gear, hl::Gear::First);
    expect_rear_view(false);
    dashboard().gear_lever(1.0f);
    EXPECT_EQ(truck().gear, hl::Gear::Reverse);
    expect_rear_view(true);
    dashboard().gear_lever(0.5f);
    EXPECT_EQ(truck().gear, hl::Gear::Neutral);
    expect_rear_view(false);
  }
}

TEST_F(DrivingControlsTest, CameraButtonSwitchesDriverSideCameraAndViews) {
  start_level(1);
  hl::ChaseCamera& chase = *engine.world.find<hl::ChaseCamera>();
  hl::Camera& view = *game().CarCameraComponent->get<hl::Camera>();
  hl::SceneObject& driver = *parts().PlayerDriver;
  hl::SceneObject& hood = *parts().HoodCamera;
  hl::Camera& side = *parts().SideCamera;
  hl::SceneObject& drag = *lamps().drag;

  // The view is switched off first so that the press has to switch it on.
  view.set_enabled(false);
  dashboard().change_camera();
  EXPECT_EQ(chase.position, 1);
  EXPECT_FALSE(driver.active_self());
  EXPECT_TRUE(view.enabled());
  EXPECT_TRUE(drag.active_self());
  EXPECT_TRUE(side.enabled());

  dashboard().change_camera();
  EXPECT_EQ(chase.position, 2);
  EXPECT_FALSE(side.enabled());

  // These states are set against what the earlier presses left, so the checks after the third
  // press tell what it changes from what it leaves alone: the side camera stays on and the view
  // stays off.
  hood.set_active(true);
  side.set_enabled(true);
  view.set_enabled(false);
  drag.set_active(false);
  dashboard().change_camera();
  EXPECT_EQ(chase.position, 3);
  EXPECT_FALSE(driver.active_self());
  EXPECT_TRUE(side.enabled());
  EXPECT_FALSE(view.enabled());

  // No cinematic camera in the scene: the top view comes next, and the game puts the
  // camera behind the truck again.
  dashboard().change_camera();
  EXPECT_EQ(chase.position, 0);
  EXPECT_TRUE(driver.active_self());
  EXPECT_FALSE(hood.active_self());
  EXPECT_TRUE(view.enabled());
  EXPECT_TRUE(drag.active_self());
  EXPECT_TRUE(side.enabled());

  dashboard().change_camera();
  EXPECT_EQ(chase.position, 1);
  hood.set_active(true);
  // Jumping to position 5 tests the way back from there. It restores the driver and hides the hood
  // camera as before, but the side camera ends up off, where the return from position 3 left it
  // on.
  chase.set_position(5);
  dashboard().change_camera();
  EXPECT_EQ(chase.position, 0);
  EXPECT_TRUE(driver.active_self());
  EXPECT_FALSE(hood.active_self());
  EXPECT_FALSE(side.enabled());
}

}  // namespace
}  // namespace game::test

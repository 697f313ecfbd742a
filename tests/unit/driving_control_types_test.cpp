// The game's driving display under each control type: the pedals stay, and a mouse can
// steer with what is shown (the steering buttons, the wheel's picture, or the buttons again
// while tilt has no sensor to read).
#include <gtest/gtest.h>

#include "menu/main_menu.h"
#include "menu_fixture.h"
#include "platform/scene/world.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/mobile_controls.h"
#include "platform/vehicle/vehicle_system.h"

namespace game::test {
namespace {

// One level is started once and the control type is then switched while it runs, so each case also
// checks that the display left by the previous type is cleared away. The test presses the real
// buttons and slider and reads the result from the engine's input, one or more frames later.
class ControlTypes : public GameTest {
 protected:
  // The level number and control type are global and outlive the engine. Resetting them here also
  // covers a test that stops early.
  ~ControlTypes() override {
    MainMenu::levelNo = 0;
    hl::set_control_type(hl::ControlType::TouchButtons);
  }
  void drive_level_one() {
    MainMenu::levelNo = 1;
    engine.device.internet_reachable = false;
    open("GamePlay");
    frames(2);
    engine.world.find_by_name("Start")->get<hl::Button>()->click();
    frames(30);
  }
  hl::SceneObject& object(const char* name) { return *engine.world.find_by_name(name); }
  bool shown(const char* name) { return object(name).active_in_hierarchy(); }
  hl::Button& button(const char* name) { return *object(name).get<hl::Button>(); }
};

TEST_F(ControlTypes, EachTypeKeepsThePedalsAndSteersWithWhatItShows) {
  struct Case {
    hl::ControlType type;
    bool buttons, wheel, tilt_hint;
  };
  const Case cases[] = {
      {hl::ControlType::TouchButtons, true, false, false},
      {hl::ControlType::SteeringWheel, false, true, false},
      {hl::ControlType::Tilt, true, false, true},
  };
  drive_level_one();
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    hl::set_control_type(c.type);
    // The display follows the new type while frames run, not inside the call.
    frames(2);
    EXPECT_TRUE(shown("Gas"));
    EXPECT_TRUE(shown("Pedals"));
    EXPECT_EQ(shown("TouchButtons"), c.buttons);
    EXPECT_EQ(shown("SteeringWheel"), c.wheel);
    EXPECT_EQ(shown("TiltKeys"), c.tilt_hint);
    // This object stays hidden even for the tilt type, where the steering buttons and the hint
    // stand in for it.
    EXPECT_FALSE(shown("Tilt"));

    button("Gas").press();
    frames(1);
    EXPECT_EQ(engine.input.throttle, 1.0f);
    button("Gas").release();

    if (c.wheel) {
      hl::Slider& wheel = *object("SteeringWheel").get<hl::Slider>();
      wheel.set_value(-1.0f);
      frames(1);
      EXPECT_EQ(engine.input.steer, -1.0f);
      // The wheel's picture has to move with the value: full left puts the grip more than 70 units
      // left of its centre, and letting go brings both back within a frame.
      EXPECT_LT(object("Grip").local_position().x, -70.0f);
      wheel.let_go();
      frames(1);
      EXPECT_EQ(engine.input.steer, 0.0f);
      EXPECT_EQ(object("Grip").local_position().x, 0.0f);
    } else {
      hl::Button& left = *object("TouchButtons").find_child("Left")->get<hl::Button>();
      left.press();
      // The buttons get a second to reach full lock and another to return, where the wheel needs a
      // single frame.
      frames(60);
      EXPECT_EQ(engine.input.steer, -1.0f);
      left.release();
      frames(60);
      EXPECT_EQ(engine.input.steer, 0.0f);
    }
  }
}

}  // namespace
}  // namespace game::test

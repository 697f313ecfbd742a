// Taking the truck from the player and giving it back: each step alone, in the order given, and
// the held brake of a hand-back.
#include <gtest/gtest.h>

#include "missions/mission_truck.h"
#include "missions_fixture.h"

namespace game::test {
namespace {

using haulage::Hold;

class MissionTruck : public MissionTest {
 protected:
  void SetUp() override { start_level(1); }
  bool controls_shown() const { return shown("DriveControls"); }
  // How far along the ground: a truck put down settles on its wheels.
  static float on_ground(glm::vec3 d) { return glm::length(glm::vec2(d.x, d.z)); }
};

TEST_F(MissionTruck, EachStepTakesAndGivesBackOneThing) {
  struct Case {
    Hold step;
    bool engine, controls, controller, kinematic;  // after hold_truck
  };
  const Case cases[] = {
      {Hold::Engine, false, true, true, false},
      {Hold::Controls, true, false, true, false},
      {Hold::Controller, true, true, false, false},
      {Hold::Body, true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.step));
    SetUp();
    haulage::hold_truck(truck_object(), {c.step});
    EXPECT_EQ(controller().engine_running, c.engine);
    EXPECT_EQ(controls_shown(), c.controls);
    EXPECT_EQ(controller().enabled(), c.controller);
    EXPECT_EQ(frozen(), c.kinematic);
    haulage::release_truck(truck_object(), {c.step});
    EXPECT_TRUE(controller().engine_running);
    EXPECT_TRUE(controls_shown());
    EXPECT_TRUE(controller().enabled());
    EXPECT_FALSE(frozen());
  }
}

// Only a step the truck was held by hands it back with the brake held: giving back what a
// mission never took (a coupling popup's OK while the truck drives) leaves the player driving.
TEST_F(MissionTruck, TheBrakeIsHeldOnlyWhenTheControllerOrTheBodyComesBack) {
  struct Case {
    const char* what;
    std::initializer_list<Hold> held, released;
    bool brake_held;
  };
  const Case cases[] = {
      {"body", {Hold::Body}, {Hold::Body}, true},
      {"controller", {Hold::Controller}, {Hold::Controller}, true},
      {"engine and controls", {Hold::Engine, Hold::Controls}, {Hold::Controls, Hold::Engine}, false},
      {"body never held", {}, {Hold::Body}, false},
      {"controller never held", {}, {Hold::Controller}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    engine.input.throttle = 1.0f;
    haulage::hold_truck(truck_object(), c.held);
    haulage::release_truck(truck_object(), c.released);
    EXPECT_EQ(controller().brake_held(), c.brake_held);
  }
}

// Whole hand-back: a truck held while Up stays down, put at a mark and given back, stands there
// until Up is let go and pressed again.
TEST_F(MissionTruck, AHandedBackTruckStandsAtItsMarkUntilTheInputChanges) {
  engine.input.throttle = 1.0f;
  haulage::hold_truck(truck_object(), {Hold::Engine, Hold::Controls, Hold::Controller, Hold::Body});
  run_seconds(1);
  const glm::vec3 mark = truck_object().position() + glm::vec3(0.0f, 0.0f, 20.0f);
  truck_object().set_position(mark);
  haulage::release_truck(truck_object(), {Hold::Body, Hold::Controller, Hold::Controls, Hold::Engine});
  run_seconds(3);
  EXPECT_LT(on_ground(truck_object().position() - mark), 0.3f);
  engine.input.throttle = 0.0f;
  frames(1);
  engine.input.throttle = 1.0f;
  run_seconds(2);
  EXPECT_GT(on_ground(truck_object().position() - mark), 3.0f);
}

}  // namespace
}  // namespace game::test

// Gates and barriers: which trucks open a gate, arming its collider without opening it, the
// gate swinging on its hinge, and the barrier's two timed steps, which wait through a pause.
#include <gtest/gtest.h>

#include <cmath>

#include "missions/gate_triggger.h"
#include "missions_fixture.h"
#include "platform/anim/animator.h"
#include "platform/engine.h"

namespace game::test {
namespace {

// Places a gate template in level 3, sends tagged probe bodies or the truck itself into its
// trigger, and reads the result from the gate leaf's collider and animator. SetUp must run before
// any lookup of the gate, since the leaf exists only once the template has been placed. The
// barrier test shares the same start and measures its two steps from there.
class Gates : public MissionTest {
 protected:
  void SetUp() override {
    start_level(3);
    place("gate.json");
  }
  bool armed() { return named("GateLeaf").get<hl::BoxCollider>()->enabled(); }
  bool opening() { return named("GateLeaf").get<hl::Animator>()->enabled(); }
};

TEST_F(Gates, OnlyTheFirstThreeTrucksOpenTheGate) {
  struct Case {
    const char* tag;
    bool opens;
  };
  for (const Case& c :
       {Case{"Player1", true}, Case{"Player2", true}, Case{"Player3", true}, Case{"Player4", false},
        Case{"Player5", false}, Case{"Player6", false}, Case{"Player", false}, Case{"player1", false}}) {
    SCOPED_TRACE(c.tag);
    // Reopens the level and places a new gate, so a leaf opened by one tag cannot pass for the
    // result of the next.
    SetUp();
    send(probe(c.tag), "GateTrigger");
    EXPECT_EQ(armed(), c.opens);
    EXPECT_EQ(opening(), c.opens);
  }
}

TEST_F(Gates, ArmingLeavesTheGateClosedUntilATruckArrives) {
  GateTriggger::instance->GateKhulna();
  frames(60);
  EXPECT_TRUE(armed());
  EXPECT_FALSE(opening());
  // A quaternion and its negative are the same rotation, so the absolute dot product is 1 exactly
  // when the leaf has not turned.
  EXPECT_FLOAT_EQ(std::abs(glm::dot(named("GateLeaf").rotation(), glm::quat(1, 0, 0, 0))), 1.0f);

  send(probe("Player2"), "GateTrigger");
  EXPECT_TRUE(opening());
  run_seconds(2.5);
  const glm::quat open(glm::radians(glm::vec3(0, -95, 0)));
  EXPECT_NEAR(std::abs(glm::dot(named("GateLeaf").rotation(), open)), 1.0f, 1e-5f);
  // A later arrival repeats what is already done.
  send(probe("Player1"), "GateTrigger");
  EXPECT_TRUE(armed());
  EXPECT_TRUE(opening());
}

TEST_F(Gates, TheTrucksCabOpensTheGateOnItsWayThrough) {
  // Thirty frames at the site outside the trigger show that standing near the gate does not open
  // it.
  put_truck_at(named("GateSite"));
  frames(30);
  EXPECT_FALSE(opening());
  truck_object().set_position(named("GateTrigger").position());
  frames(3);
  EXPECT_TRUE(opening());
}

TEST_F(Gates, TheBarrierLiftsAtTenSecondsAndSwitchesCamerasAtFifteen) {
  auto lifting = [&] {
    return named("Bar1").get<hl::Animator>()->enabled() && named("Bar2").get<hl::Animator>()->enabled();
  };
  run_seconds(9.9);
  EXPECT_FALSE(named("Bar1").get<hl::Animator>()->enabled());
  // Paused, the barrier waits.
  engine.clock.set_scale(0.0);
  // Five seconds of frames at scale 0: a timer on real time would go from 9.9 to 14.9 s and lift
  // the bars here.
  run_seconds(5.0);
  EXPECT_FALSE(named("Bar1").get<hl::Animator>()->enabled());
  engine.clock.set_scale(1.0);
  // 9.9 + 0.2 gives 10.1 s of game time, just past the first step; the next two runs reach 14.9
  // and 15.1 s, either side of the second.
  run_seconds(0.2);
  EXPECT_TRUE(lifting());
  EXPECT_TRUE(named("BarrierCam1").active_self());
  run_seconds(4.8);
  EXPECT_TRUE(named("BarrierCam1").active_self());
  run_seconds(0.2);
  EXPECT_FALSE(named("BarrierCam1").active_self());
  EXPECT_TRUE(named("BarrierCam2").active_self());
}

}  // namespace
}  // namespace game::test

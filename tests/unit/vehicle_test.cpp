// The vehicle package through the real frame loop: driving, the player vehicle, the dashboard
// and on-screen controls, the chase camera, trailers and the console's probes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/object.h"
#include "platform/scene/world.h"
#include "platform/trace/probes.h"
#include "platform/vehicle/chase_camera.h"
#include "platform/vehicle/coupler.h"
#include "platform/vehicle/dashboard.h"
#include "platform/vehicle/mobile_controls.h"
#include "platform/vehicle/trailer.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_system.h"
#include "test_engine.h"

namespace hl {

// Writes down the hooks of the package's buttons that the test scene binds to it.
class HookLog : public Behaviour {
  HL_CLASS(HookLog, Behaviour)
 public:
  // Entries stay in call order and are not cleared between steps, so a test compares the whole
  // history so far: a missing, extra or reordered hook call fails it.
  std::vector<std::string> log;
  void headlights(int state) { log.push_back("headlights " + std::to_string(state)); }
  void indicator(int state) { log.push_back("indicator " + std::to_string(state)); }
  void gear_lever(int position) { log.push_back("lever " + std::to_string(position)); }
  void camera(int position) { log.push_back("camera " + std::to_string(position)); }
  // Takes no argument, so presses of different buttons look alike in the log; a test can tell how
  // many there were, but not which.
  void press() { log.push_back("press"); }
};

HL_DECLARE(HookLog) {
  // The registered name and the logged word are separate: GearLever ends up in the log as "lever
  // 2", Headlights as "headlights 2". Expected values in the tests use the logged form.
  return hl::declare<HookLog>("HookLog")
      .op("Headlights", &HookLog::headlights)
      .op("Indicator", &HookLog::indicator)
      .op("GearLever", &HookLog::gear_lever)
      .op("Camera", &HookLog::camera)
      .op("Press", &HookLog::press);
}

// Writes down the tags of the colliders that enter its object's trigger.
class EntryTags : public Behaviour {
  HL_CLASS(EntryTags, Behaviour)
 public:
  std::vector<std::string> log;
  // Logs entries only, not exits or time spent inside, and stores the tag as a string of its own,
  // so the log can still be read after the other collider has gone.
  void on_trigger_enter(Collider& other) override { log.push_back(other.tag()); }
};

HL_DECLARE(EntryTags) { return hl::declare<EntryTags>("EntryTags"); }

namespace {

using test::TestEngine;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

VehicleController& truck_of(TestEngine& t) { return t.component<VehicleController>("Truck"); }

// Returns the live log by reference, so each call sees what was added since the last one.
std::vector<std::string>& hooks(TestEngine& t) { return t.component<HookLog>("Hooks").log; }

// Runs frames until `done` holds, at most `limit` seconds; the game time it took.
double run_until(TestEngine& t, double limit, const std::function<bool()>& done) {
  int frames = 0;
  // The condition is checked before the first frame, so one that already holds takes 0 s. On a
  // timeout the loop ends after limit * 60 frames: with a limit of 20 that is 1200 frames and a
  // result of 20.0, which is why callers that need success assert a time strictly below the limit.
  while (!done() && frames < limit * 60) {
    t.frames(1);
    ++frames;
  }
  // Game time is counted in frames of 1/60 s, so the speed of the machine running the test does
  // not affect it.
  return frames / 60.0;
}

// Angle about the vertical axis in radians: 0 facing +z, growing toward +x, so facing +x gives
// pi/2. It wraps at plus and minus pi, so two headings must be compared through turned().
float heading(const SceneObject& o) { return std::atan2(o.forward().x, o.forward().z); }

// Brings the difference into -pi to pi, the short way round. From 3.1 to -3.1 the plain difference
// is -6.2, but this gives about +0.08. Adding up such steps counts whole turns correctly as long
// as one step stays under half a turn.
float turned(float from, float to) { return std::remainder(to - from, 2.0f * glm::pi<float>()); }

// ---- driving -----------------------------------------------------------------------------

TEST(VehicleController, ReachesFiftyWithinFiveSecondsAndBrakesToAStop) {
  TestEngine t("Flat");
  VehicleController& v = truck_of(t);
  t.engine.input.throttle = 1.0f;
  // The search limit is twice the allowed time, so a truck that is too slow still reports how long
  // it really took.
  EXPECT_LE(run_until(t, 10, [&] { return v.speed() >= 50.0f; }), 5.0);

  t.engine.input.throttle = -1.0f;
  EXPECT_LE(run_until(t, 10, [&] { return v.speed() <= 0.5f; }), 3.0);
  // The throttle has to go back to zero here: held negative at a stand, it would put the truck in
  // reverse.
  t.engine.input.throttle = 0.0f;
  glm::vec3 stopped = t.object("Truck").position();
  t.seconds(2);
  // At 0.5 km/h, about 0.14 m/s, a truck left rolling would cover 0.28 m in the two seconds, so a
  // drift under 0.1 m shows that it really comes to rest.
  EXPECT_LT(glm::distance(t.object("Truck").position(), stopped), 0.1f);
}

TEST(VehicleController, ReversesOnceStoppedUnderNegativeThrottle) {
  TestEngine t("Flat");
  VehicleController& v = truck_of(t);
  SceneObject& truck = t.object("Truck");
  t.engine.input.throttle = -1.0f;
  // The truck starts in first, so the four seconds cover the wait before the change to reverse as
  // well as the run up to speed.
  t.seconds(4);
  EXPECT_LT(truck.position().z, -5.0f);
  // speed() has no sign and is positive while backing up; the position above is what shows the
  // direction. The lower bound makes sure the truck gets close to its reverse limit instead of
  // merely staying under it.
  EXPECT_LE(v.speed(), v.reverse_speed);
  EXPECT_GT(v.speed(), 0.8f * v.reverse_speed);
}

// A steer from keys or on-screen buttons is on or off: held, the wheels turn at a rate a driver
// can time to a lock that is full at walking pace and narrow at speed; let go, they centre.
TEST(VehicleController, HeldSteerTurnsAtARateToALockThatNarrowsWithSpeed) {
  TestEngine t("Flat");
  VehicleController& v = truck_of(t);
  Input& in = t.engine.input;
  in.steer_held = true;
  in.steer = 1.0f;
  // Between 0.2 and 0.6 after 0.2 s means a mean rate of 1 to 3 locks a second. Reaching full lock
  // by 0.6 s narrows that to at least about 1.7.
  t.seconds(0.2);
  EXPECT_GT(v.steering(), 0.2f);
  EXPECT_LT(v.steering(), 0.6f);
  t.seconds(0.4);
  EXPECT_FLOAT_EQ(v.steering(), 1.0f);
  in.steer = 0.0f;
  // Centring is quicker than turning in: more than 0.3 is left after 0.1 s, yet nothing after 0.3
  // s, so the wheels come back at 3.3 locks a second or more. They must also stop at the centre
  // without swinging past it.
  t.seconds(0.1);
  EXPECT_GT(v.steering(), 0.3f);
  t.seconds(0.2);
  EXPECT_FLOAT_EQ(v.steering(), 0.0f);

  in.throttle = 1.0f;
  // An assertion, because the narrow lock checked below exists only at speed.
  ASSERT_LT(run_until(t, 20, [&] { return v.speed() >= 60.0f; }), 20.0);
  in.throttle = 0.0f;
  EXPECT_LT(v.held_steer_lock(), 0.15f);
  in.steer = -1.0f;
  t.seconds(0.5);
  // Steering to the left is negative, so the sign is turned before comparing it with the lock,
  // which is a size. The lower bound keeps wheels that did not turn at all from passing.
  EXPECT_LE(-v.steering(), v.held_steer_lock() + 1e-5f);
  EXPECT_GT(-v.steering(), 0.5f * v.held_steer_lock());
  // A stick or the route driver sets the steer itself, at any speed.
  in.steer_held = false;
  t.seconds(0.5);
  EXPECT_FLOAT_EQ(v.steering(), -1.0f);
  // Back to keys, the wheels come back within the lock at the rate of full lock, then centre.
  in.steer_held = true;
  in.steer = 0.0f;
  t.seconds(0.4);
  EXPECT_LE(-v.steering(), v.held_steer_lock() + 0.05f);
  t.seconds(0.5);
  EXPECT_FLOAT_EQ(v.steering(), 0.0f);
}

TEST(VehicleController, NeverPassesItsTopSpeed) {
  struct Case {
    const char* what;
    float top_speed;
    // Runs once, after the limit has been set and one frame has passed; the truck is then held at
    // full throttle.
    std::function<void(VehicleController&)> push;
  };
  const std::vector<Case> cases = {
      {"full throttle to 20", 20.0f, [](VehicleController&) {}},
      {"full throttle to 35", 35.0f, [](VehicleController&) {}},
      {"full throttle to 90", 90.0f, [](VehicleController&) {}},
      {"a shove far beyond 60", 60.0f, [](VehicleController& v) { v.set_speed(150.0f); }},
      {"a limit lowered to 20 at speed", 20.0f, [](VehicleController& v) { v.set_speed(80.0f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestEngine t("Flat");
    VehicleController& v = truck_of(t);
    v.top_speed = c.top_speed;
    t.frames(1);
    c.push(v);
    t.engine.input.throttle = 1.0f;
    float fastest = 0.0f;
    // Speed is sampled only after a frame has run, so a shove to 150 has one frame to be brought
    // down to the limit before it counts. The 1800 frames are 30 s, time enough to reach the
    // highest limit.
    for (int i = 0; i < 30 * 60; ++i) {
      t.frames(1);
      fastest = std::max(fastest, v.speed());
    }
    EXPECT_LE(fastest, c.top_speed + 1e-3f);
    // Without a lower bound a truck too weak to reach its limit would pass. For a top speed of 90
    // it must get beyond 85.5.
    EXPECT_GT(fastest, 0.95f * c.top_speed);
  }
}

TEST(VehicleController, IgnoresDrivingInputWhileDisabledOrWithItsEngineOff) {
  struct Case {
    const char* what;
    std::function<void(VehicleController&)> stop;
    std::function<void(VehicleController&)> go;
  };
  const std::vector<Case> cases = {
      {"disabled", [](VehicleController& v) { v.set_enabled(false); },
       [](VehicleController& v) { v.set_enabled(true); }},
      {"engine off", [](VehicleController& v) { v.stop_engine(); }, [](VehicleController& v) { v.start_engine(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestEngine t("Flat");
    VehicleController& v = truck_of(t);
    SceneObject& truck = t.object("Truck");
    // Half a second for the truck to settle on its wheels, so that settling is not taken for
    // driving when its position is compared later.
    t.seconds(0.5);
    c.stop(v);
    glm::vec3 parked = truck.position();
    t.engine.input.throttle = 1.0f;
    t.engine.input.steer = 1.0f;
    t.seconds(3);
    EXPECT_LT(glm::distance(truck.position(), parked), 0.05f);
    EXPECT_LT(v.speed(), 0.2f);

    // The throttle and the steer are still held from before, so the truck must pick them up again
    // without a new press.
    c.go(v);
    t.seconds(2);
    EXPECT_GT(v.speed(), 15.0f);
  }
}

TEST(VehicleController, StaysPutWhileKinematicAndDrivesOnAfterwards) {
  TestEngine t("Flat");
  VehicleController& v = truck_of(t);
  SceneObject& truck = t.object("Truck");
  auto& body = *truck.get<RigidBody>();
  t.engine.input.throttle = 1.0f;
  // Gets the truck moving first, so that there is a speed for the kinematic switch to take away.
  t.seconds(2);
  body.kinematic = true;
  // One frame passes before the pose is recorded, so the comparison starts from a truck that is
  // already frozen.
  t.frames(1);
  glm::vec3 held = truck.position();
  glm::quat turned_to = truck.rotation();
  t.seconds(3);
  // Exact equality on purpose: with the throttle still at full, a kinematic truck may not creep
  // even by a rounding error.
  EXPECT_EQ(truck.position(), held);
  EXPECT_EQ(truck.rotation(), turned_to);
  EXPECT_EQ(v.speed(), 0.0f);

  // Code may still move it, and it stays where it was put.
  truck.set_position(glm::vec3(-10, 0, -30));
  t.seconds(1);
  EXPECT_EQ(truck.position(), glm::vec3(-10, 0, -30));

  body.kinematic = false;
  t.frames(1);
  // The speed from before the freeze must not come back on release. One frame of full throttle
  // adds only a fraction of a km/h, so a reading of 1 or more would be the old motion returning.
  EXPECT_LT(v.speed(), 1.0f);
  t.seconds(2);
  EXPECT_GT(v.speed(), 15.0f);
}

// A truck handed back with the brake held stands whatever input is held then, stops if it was
// rolling, and drives as soon as that input changes: a key let go, or another key pressed.
TEST(VehicleController, HeldBrakeLastsUntilTheDrivingInputChanges) {
  struct Case {
    const char* what;
    float throttle_then, steer_then;
    bool let_go_first;  // a frame with nothing held before Up is held again
  };
  const Case cases[] = {
      {"Up held, let go, pressed again", 1.0f, 0.0f, true},
      {"nothing held, then Up", 0.0f, 0.0f, false},
      {"Up and Right held, Right let go", 1.0f, 1.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestEngine t("Flat");
    VehicleController& v = truck_of(t);
    SceneObject& truck = t.object("Truck");
    t.engine.input.throttle = 1.0f;
    t.seconds(2);
    // The truck must be rolling here, or the check that the held brake stops it would prove
    // nothing.
    ASSERT_GT(v.speed(), 10.0f);
    t.engine.input.throttle = c.throttle_then;
    t.engine.input.steer = c.steer_then;
    // The input held at this moment is the one the brake waits to see change, so throttle and
    // steer are set before the call.
    v.hold_brake_until_input();
    t.seconds(4);
    EXPECT_LT(v.speed(), 0.2f);
    glm::vec3 stood = truck.position();
    t.seconds(2);
    EXPECT_LT(glm::distance(truck.position(), stood), 0.05f);
    // With Up still held in two of the cases, standing still is the brake's doing and not a lack
    // of throttle.
    EXPECT_TRUE(v.brake_held());

    if (c.let_go_first) {
      // A frame must run with the throttle at zero. Setting 0 and then 1 between two frames would
      // look like the same input still held, and the brake would stay on.
      t.engine.input.throttle = 0.0f;
      t.frames(1);
    }
    t.engine.input.throttle = 1.0f;
    // In the case with Up and Right held, the throttle stays at 1 and only this steer goes from 1
    // to 0; that change alone has to release the brake.
    t.engine.input.steer = 0.0f;
    t.seconds(2);
    EXPECT_FALSE(v.brake_held());
    EXPECT_GT(v.speed(), 10.0f);
  }
}

TEST(VehicleController, SpeedSetToZeroStopsIt) {
  TestEngine t("Flat");
  VehicleController& v = truck_of(t);
  t.engine.input.throttle = 1.0f;
  t.seconds(3);
  // The throttle is let go first, so that the two frames further down do not speed the truck up
  // again.
  t.engine.input.throttle = 0.0f;
  v.set_speed(0.0f);
  // The reading is zero at once, before any frame has run; the check two frames later shows that
  // the body itself stopped too.
  EXPECT_EQ(v.speed(), 0.0f);
  t.frames(2);
  EXPECT_LT(v.speed(), 0.5f);
}

TEST(VehicleController, GearsStepBetweenFirstAndReverse) {
  TestEngine t("Flat");
  VehicleController& v = truck_of(t);
  std::vector<Gear> seen;
  // Three steps for two changes: the third shows that the lever stays at the end of its travel and
  // does not wrap round. The same holds on the way back up.
  for (int i = 0; i < 3; ++i) {
    v.gear_down();
    seen.push_back(v.gear);
  }
  for (int i = 0; i < 3; ++i) {
    v.gear_up();
    seen.push_back(v.gear);
  }
  EXPECT_THAT(seen, ElementsAre(Gear::Neutral, Gear::Reverse, Gear::Reverse, Gear::Neutral, Gear::First, Gear::First));

  // In neutral nothing drives; in reverse negative throttle drives backwards.
  v.gear = Gear::Neutral;
  t.engine.input.throttle = 1.0f;
  t.seconds(2);
  EXPECT_LT(v.speed(), 0.2f);
  v.gear = Gear::Reverse;
  t.engine.input.throttle = -1.0f;
  t.seconds(2);
  EXPECT_LT(t.object("Truck").position().z, -2.0f);
  // Negative throttle agrees with reverse, so it drives without changing the gear.
  EXPECT_EQ(v.gear, Gear::Reverse);
}

// The throttle asks for a direction, as the keys do: Down brakes to a stop and, held on, puts
// the gear in reverse and backs up; Up in reverse brakes, then puts it in first and drives on.
TEST(VehicleController, ThrottleAgainstTheGearBrakesToAStopThenChangesIt) {
  TestEngine t("Flat");
  VehicleController& v = truck_of(t);
  Input& in = t.engine.input;
  in.throttle = 1.0f;
  ASSERT_LT(run_until(t, 10, [&] { return v.speed() >= 30.0f; }), 10.0);
  in.throttle = -1.0f;
  // forward_speed() is signed, unlike speed(), so this still holds if the truck crosses zero
  // within a frame and starts to roll back.
  const double braking = run_until(t, 10, [&] { return v.forward_speed() < 0.5f; });
  EXPECT_LT(braking, 4.0);
  EXPECT_EQ(v.gear, Gear::First);
  // Let go at a stand, it stays in first and stands.
  in.throttle = 0.0f;
  // Letting go at a stand must leave the gear alone, however long the truck waits; only throttle
  // held against the gear changes it.
  t.seconds(1);
  EXPECT_EQ(v.gear, Gear::First);
  EXPECT_LT(v.speed(), 0.5f);
  // Held on, it changes to reverse after a moment and backs up.
  in.throttle = -1.0f;
  // Shorter than the wait before the change, so the truck must still be in first. The two seconds
  // that follow cover the rest of the wait and the run up backwards.
  t.seconds(0.3);
  EXPECT_EQ(v.gear, Gear::First);
  t.seconds(2);
  EXPECT_EQ(v.gear, Gear::Reverse);
  EXPECT_LT(v.forward_speed(), -5.0f);
  // Up brakes the backing truck first, then drives forward in first.
  const float backing = v.forward_speed();
  in.throttle = 1.0f;
  t.seconds(0.3);
  EXPECT_EQ(v.gear, Gear::Reverse);
  // The two bounds catch the truck in the middle of braking. Backing at -10, for example, it must
  // now be between -8 and 0: slowing clearly, but not yet driving forward, and therefore still in
  // reverse.
  EXPECT_GT(v.forward_speed(), backing + 2.0f);
  EXPECT_LT(v.forward_speed(), 0.0f);
  ASSERT_LT(run_until(t, 10, [&] { return v.forward_speed() > 5.0f; }), 10.0);
  EXPECT_EQ(v.gear, Gear::First);
  // A stopped engine changes no gear.
  v.stop_engine();
  in.throttle = -1.0f;
  // With the engine running, braking from a higher speed took under 4 s and the change followed
  // within about 2 s more, so an unchanged gear after 6 s is not just a matter of waiting too
  // briefly.
  t.seconds(6);
  EXPECT_EQ(v.gear, Gear::First);
}

// ---- the player vehicle ------------------------------------------------------------------

TEST(PlayerVehicle, IsTheVehicleShownMostRecently) {
  TestEngine t("Flat");
  VehicleController& truck = truck_of(t);
  VehicleController& spare = t.component<VehicleController>("Spare");
  EXPECT_EQ(VehicleController::player(), &truck);
  // player() and first_found() agree only while one vehicle is shown. Once the spare appears,
  // player() moves to it and first_found() stays with the truck.
  EXPECT_EQ(VehicleController::first_found(), &truck);

  t.object("Spare").set_active(true);
  EXPECT_EQ(VehicleController::player(), &spare);
  EXPECT_EQ(VehicleController::first_found(), &truck);
  // Only the player vehicle takes the driving input.
  t.engine.input.throttle = 1.0f;
  t.seconds(2);
  EXPECT_GT(spare.speed(), 10.0f);
  EXPECT_LT(truck.speed(), 0.2f);

  // Hiding the most recent vehicle hands the role back to the one still shown, with no call to
  // claim it.
  t.object("Spare").set_active(false);
  EXPECT_EQ(VehicleController::player(), &truck);
  // Disabling the controller is not the same as hiding the vehicle: it stays the player vehicle
  // although it takes no driving input, so code that uses player() cannot assume that the result
  // is enabled.
  truck.set_enabled(false);
  EXPECT_EQ(VehicleController::player(), &truck);
}

// ---- the dashboard -----------------------------------------------------------------------

TEST(Dashboard, HeadlightsCycleOffLowHighOff) {
  TestEngine t("Flat");
  VehicleController& v = truck_of(t);
  Dashboard& dash = t.component<Dashboard>("Dash");
  std::vector<std::pair<bool, bool>> beams;
  // Four presses for a cycle of three, so the last one shows that the cycle starts again. No frame
  // runs in between: the beams change within the call. High beam keeps low beam lit, as the second
  // pair shows.
  for (int i = 0; i < 4; ++i) {
    dash.headlights();
    beams.emplace_back(v.low_beam, v.high_beam);
  }
  EXPECT_THAT(beams, ElementsAre(std::pair(true, false), std::pair(true, true), std::pair(false, false),
                                 std::pair(true, false)));
  EXPECT_THAT(hooks(t), ElementsAre("headlights 1", "headlights 2", "headlights 0", "headlights 1"));
}

TEST(Dashboard, IndicatorButtonsToggleTheirSide) {
  struct Press {
    // Pointers to the button methods let one table hold a sequence of different presses.
    void (Dashboard::*button)();
    Indicators after;
  };
  // The order matters, since each row starts from the state the row before it left. From All, a
  // side button gives that side alone and not Off; only pressing what is already showing turns it
  // off.
  const std::vector<Press> presses = {
      {&Dashboard::left_indicator, Indicators::Left},
      {&Dashboard::left_indicator, Indicators::Off},
      {&Dashboard::right_indicator, Indicators::Right},
      {&Dashboard::left_indicator, Indicators::Left},
      {&Dashboard::hazard, Indicators::All},
      {&Dashboard::right_indicator, Indicators::Right},
      {&Dashboard::hazard, Indicators::All},
      {&Dashboard::hazard, Indicators::Off},
  };
  TestEngine t("Flat");
  VehicleController& v = truck_of(t);
  Dashboard& dash = t.component<Dashboard>("Dash");
  std::vector<std::string> expected;
  for (const Press& p : presses) {
    (dash.*p.button)();
    EXPECT_EQ(v.indicators, p.after);
    // The hook receives the enum's integer value, so renumbering Indicators would change what
    // bound hooks are sent.
    expected.push_back("indicator " + std::to_string(static_cast<int>(p.after)));
  }
  EXPECT_THAT(hooks(t), ElementsAreArray(expected));
}

TEST(Dashboard, GearLeverReadsTwiceItsValueRoundedHalvesToEven) {
  struct Move {
    float value;
    Gear gear;
    const char* hook;  // nullptr: the position did not change
  };
  const std::vector<Move> moves = {
      {0.25f, Gear::First, nullptr},  // 0.5 rounds to 0
      {0.5f, Gear::Neutral, "lever 1"},  {0.74f, Gear::Neutral, nullptr},
      {0.75f, Gear::Reverse, "lever 2"},  // 1.5 rounds to 2
      {1.0f, Gear::Reverse, nullptr},    {0.2f, Gear::First, "lever 0"},
  };
  TestEngine t("Flat");
  VehicleController& v = truck_of(t);
  Dashboard& dash = t.component<Dashboard>("Dash");
  std::vector<std::string> expected;
  for (const Move& m : moves) {
    SCOPED_TRACE(m.value);
    // Twice the value, rounded, is the lever position: 0 is first, 1 neutral, 2 reverse. 0.74
    // gives 1.48 and so stays at 1, while 0.2 gives 0.4 and goes back to 0.
    dash.gear_lever(m.value);
    EXPECT_EQ(v.gear, m.gear);
    if (m.hook) expected.push_back(m.hook);
    // Checked after each move and not only at the end, so a hook fired for a move that keeps the
    // position is caught at that move.
    EXPECT_THAT(hooks(t), ElementsAreArray(expected));
  }
}

TEST(Dashboard, SlowMotionAndQualityButtonsSetEngineState) {
  TestEngine t("Flat");
  Dashboard& dash = t.component<Dashboard>("Dash");
  std::vector<double> scales;
  for (int i = 0; i < 2; ++i) {
    dash.slow_motion();
    scales.push_back(t.engine.clock.scale());
  }
  // A scale set elsewhere, neither normal nor the button's own 0.2. The press must go to 0.2 from
  // here, so being below 1 is not enough to count as slow motion already on.
  t.engine.clock.set_scale(0.5);
  dash.slow_motion();
  scales.push_back(t.engine.clock.scale());
  EXPECT_THAT(scales, ElementsAre(0.2, 1.0, 0.2));

  std::vector<int> levels;
  for (void (Dashboard::*button)() : {&Dashboard::quality_low, &Dashboard::quality_medium, &Dashboard::quality_high}) {
    (dash.*button)();
    levels.push_back(t.engine.device.quality_level);
  }
  EXPECT_THAT(levels, ElementsAre(1, 3, 5));
}

TEST(Dashboard, ButtonsDoNothingWhileItIsDisabled) {
  TestEngine t("Flat");
  VehicleController& v = truck_of(t);
  Dashboard& dash = t.component<Dashboard>("Dash");
  // The methods are called directly below, so it is the dashboard itself that has to refuse while
  // disabled, not whatever delivers the press.
  dash.set_enabled(false);
  dash.headlights();
  dash.left_indicator();
  // A value of 1.0 would put the truck in reverse on an enabled dashboard, so the gear staying in
  // first shows that the move was dropped.
  dash.gear_lever(1.0f);
  dash.slow_motion();
  EXPECT_FALSE(v.low_beam);
  EXPECT_EQ(v.indicators, Indicators::Off);
  EXPECT_EQ(v.gear, Gear::First);
  EXPECT_EQ(t.engine.clock.scale(), 1.0);
  EXPECT_THAT(hooks(t), IsEmpty());
}

// ---- the chase camera --------------------------------------------------------------------

TEST(ChaseCamera, CameraButtonSkipsPositionsTheSceneLacks) {
  struct Case {
    const char* what;
    std::function<void(TestEngine&)> set_up;
    std::vector<std::string> hooks;
  };
  // The test scene has a wheel camera and a fixed camera, but no hood or cinematic camera.
  const std::vector<Case> cases = {
      {"top view off", [](TestEngine&) {}, {"camera 2", "camera 3", "camera 0", "camera 2"}},
      {"top view on",
       [](TestEngine& t) { t.component<ChaseCamera>("Rig").top_view = true; },
       {"camera 2", "camera 3", "camera 5", "camera 0"}},
      {"no wheel camera",
       [](TestEngine& t) { truck_of(t).wheel_camera = ObjectRef(); },
       {"camera 3", "camera 0", "camera 3", "camera 0"}},
      {"a hood and a cinematic camera",
       [](TestEngine& t) {
         // Only the presence of a camera object matters to the cycle, so objects already in the
         // scene serve as the hood and cinematic cameras.
         truck_of(t).hood_camera = ObjectRef(&t.object("WheelView"));
         t.component<ChaseCamera>("Rig").cinematic_camera = ObjectRef(&t.object("Post"));
       },
       {"camera 1", "camera 2", "camera 3", "camera 4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestEngine t("Flat");
    c.set_up(t);
    // The view starts at position 0 and each press goes to the next one available. With only wheel
    // and fixed cameras, 1 is skipped for 2, then comes 3, then 4 and 5 are skipped and it wraps
    // to 0, then 2 again.
    for (int i = 0; i < 4; ++i) t.component<Dashboard>("Dash").change_camera();
    EXPECT_THAT(hooks(t), ElementsAreArray(c.hooks));
  }
}

TEST(ChaseCamera, FollowsThePlayerVehicleFromBehind) {
  TestEngine t("Flat");
  SceneObject& truck = t.object("Truck");
  SceneObject& rig = t.object("Rig");
  ChaseCamera& cam = *rig.get<ChaseCamera>();
  t.engine.input.throttle = 1.0f;
  t.seconds(3);
  // The ideal place: cam.distance back along the truck's own forward and cam.height straight up.
  // The tolerance of 0.3 m leaves room for a camera that trails slightly behind a moving truck.
  glm::vec3 behind = truck.position() - truck.forward() * cam.distance + glm::vec3(0, cam.height, 0);
  EXPECT_LT(glm::distance(rig.position(), behind), 0.3f);
  // From 8 m back and 3 m up, looking at the truck means a dip of about 21 degrees, a dot product
  // of 0.94, so a limit of 0.9 accepts the downward look but not a camera turned away.
  EXPECT_GT(glm::dot(rig.forward(), truck.forward()), 0.9f);

  // The fixed camera stays at its post and looks at the truck, once the view has eased there
  // from behind the truck.
  const glm::vec3 was = rig.position();
  cam.set_position(3);
  t.frames(1);
  EXPECT_GT(glm::distance(rig.position(), t.object("Post").position()), 0.5f) << "no jump";
  // After one frame the camera must still be nearer to where it was than the post is, so it has
  // neither jumped there nor been thrown past it.
  EXPECT_LT(glm::distance(rig.position(), was), glm::distance(t.object("Post").position(), was));
  t.seconds(cam.switch_seconds);
  // Exact equality: once the switch time has passed the camera sits on the post itself, and the
  // truck, still driving, no longer moves it.
  EXPECT_EQ(rig.position(), t.object("Post").position());
  glm::vec3 to_truck = glm::normalize(truck.position() - rig.position());
  EXPECT_GT(glm::dot(rig.forward(), to_truck), 0.95f);
}

// A coupled trailer moves the third-person view back and up, eased over a second or two, and
// it eases back once the trailer is gone; the framing asked for stays the console's reading.
TEST(ChaseCamera, FramesACoupledTrailerFromFurtherBackAndHigherEasedBothWays) {
  TestEngine t("Yard");
  SceneObject& truck = t.object("Truck");
  SceneObject& rig = t.engine.world.create("Rig");
  ChaseCamera& cam = rig.add<ChaseCamera>();
  // Well away from the plain framing of 8 m back and 3 m up, so that the readings below can tell
  // the two apart and a half-way point is easy to recognise.
  cam.trailer_distance = 20.0f;
  cam.trailer_height = 8.0f;
  Trailer& trailer = t.component<Trailer>("Trailer");
  t.frames(1);
  trailer.uncouple();
  // The trailer is coupled from the first frame in this scene, so it is released and the view
  // given time to settle at the plain framing before anything is measured.
  t.seconds(6);
  auto back = [&] {
    glm::vec3 d = truck.position() - rig.position();
    // Horizontal distance only; height is measured on its own by up(), so the two can be checked
    // separately.
    return glm::length(glm::vec2(d.x, d.z));
  };
  auto up = [&] { return rig.position().y - truck.position().y; };
  EXPECT_NEAR(back(), 8.0f, 0.2f);
  EXPECT_NEAR(up(), 3.0f, 0.1f);

  trailer.couple_to_player();
  t.frames(1);
  // The way from 3 to 8 m is 5 m, and a single frame may cover less than 0.2 of it.
  EXPECT_LT(up(), 3.2f) << "no jump";
  t.seconds(0.5);
  EXPECT_GT(back(), 10.0f) << "half a second in: on the way";
  EXPECT_LT(back(), 17.0f);
  EXPECT_GT(up(), 4.0f);
  EXPECT_LT(up(), 7.0f);
  t.seconds(3);
  EXPECT_NEAR(back(), 20.0f, 0.5f);
  EXPECT_NEAR(up(), 8.0f, 0.2f);
  // The eased value must be kept apart from this setting. If easing wrote to it, the console would
  // read 20 here and the view could not find its way back.
  EXPECT_EQ(cam.distance, 8.0f);

  trailer.uncouple();
  t.frames(1);
  EXPECT_GT(up(), 7.5f) << "no jump back either";
  t.seconds(4);
  EXPECT_NEAR(up(), 3.0f, 0.1f);
}

// ---- on-screen controls and the keyboard -------------------------------------------------

TEST(MobileControls, PedalAndSteeringButtonsDriveThroughTheHeldInput) {
  TestEngine t("Flat");
  MobileControls& controls = t.component<MobileControls>("Controls");
  SceneObject& truck = t.object("Truck");
  controls.gas_down();
  controls.left_down();
  // The buttons write to the input at once, before any frame runs.
  EXPECT_EQ(t.engine.input.throttle, 1.0f);
  EXPECT_EQ(t.engine.input.steer, -1.0f);
  t.seconds(3);
  EXPECT_GT(truck.position().z, 5.0f);
  // Facing +z, left is toward -x.
  EXPECT_LT(truck.position().x, -1.0f);

  controls.gas_up();
  controls.left_up();
  controls.brake_down();
  EXPECT_EQ(t.engine.input.throttle, -1.0f);
  EXPECT_EQ(t.engine.input.steer, 0.0f);
  controls.brake_up();
  // Gas, left and brake went down once each, and their releases log nothing, hence three entries
  // and not six.
  EXPECT_THAT(hooks(t), ElementsAre("press", "press", "press"));

  // Hidden controls take no presses.
  t.object("Controls").set_active(false);
  controls.gas_down();
  EXPECT_EQ(t.engine.input.throttle, 0.0f);
  EXPECT_EQ(hooks(t).size(), 3u);
}

TEST(MobileControls, LetGoOfWhatTheyHeldWhenHidden) {
  TestEngine t("Flat");
  MobileControls& controls = t.component<MobileControls>("Controls");
  controls.gas_down();
  controls.right_down();
  // No release is sent for either button, so hiding the controls must itself clear the throttle
  // and the steer; otherwise the truck would drive on with nothing on screen to stop it.
  t.object("Controls").set_active(false);
  EXPECT_EQ(t.engine.input.throttle, 0.0f);
  EXPECT_EQ(t.engine.input.steer, 0.0f);
}

TEST(MobileControls, SteerByTheControlType) {
  TestEngine t("Flat");
  MobileControls& controls = t.component<MobileControls>("Controls");
  EXPECT_TRUE(t.object("TouchButtons").active_self());
  EXPECT_FALSE(t.object("SteeringWheel").active_self());

  controls.set_control_type(1);
  // The groups of controls are swapped during a frame, so their visibility can be checked only
  // after one has run.
  t.frames(1);
  EXPECT_EQ(control_type(), ControlType::SteeringWheel);
  EXPECT_FALSE(t.object("TouchButtons").active_self());
  EXPECT_TRUE(t.object("SteeringWheel").active_self());
  controls.steering_wheel(0.5f);
  EXPECT_EQ(t.engine.input.steer, 0.5f);
  // In steering wheel mode the arrow buttons do not steer: the wheel's 0.5 stays in place.
  controls.left_down();
  EXPECT_EQ(t.engine.input.steer, 0.5f);
  controls.left_up();

  // Tilt, emulated from the keyboard: leaning at kTiltRate a second, levelling out again.
  // Without a sensor the steering buttons stay and lean it too.
  set_control_type(ControlType::Tilt);
  t.frames(1);
  EXPECT_TRUE(t.object("TouchButtons").active_self());
  t.engine.input.keys_held = {"steer_left"};
  t.seconds(0.25);
  // A quarter of a second for half the range, so the lean grows by 2 a second. Another half second
  // would take it to -1.5, and the next check shows it held at -1.
  EXPECT_NEAR(t.engine.input.steer, -0.5f, 0.05f);
  t.seconds(0.5);
  EXPECT_EQ(t.engine.input.steer, -1.0f);
  t.engine.input.keys_held.clear();
  // Levelling out from full lean at that same rate would take 0.5 s, so this is long enough, and
  // the steer must end at exactly 0 and not swing past it.
  t.seconds(0.75);
  EXPECT_EQ(t.engine.input.steer, 0.0f);
  controls.right_down();
  t.seconds(0.75);
  EXPECT_EQ(t.engine.input.steer, 1.0f);
  controls.right_up();
  t.seconds(0.75);
  EXPECT_EQ(t.engine.input.steer, 0.0f);
  // A tilt sensor holds its value, and the buttons go.
  controls.set_tilt(0.3f);
  // With no key held, an emulated lean would have levelled out by now; a sensor's value has to
  // stay.
  t.seconds(1);
  EXPECT_EQ(t.engine.input.steer, 0.3f);
  EXPECT_FALSE(t.object("TouchButtons").active_self());
}

// ---- trailers ----------------------------------------------------------------------------

// The distance between the truck's hitch and the trailer's, in metres.
float hitch_gap(TestEngine& t) {
  VehicleController& v = truck_of(t);
  Trailer& trailer = t.component<Trailer>("Trailer");
  // Each hitch is a point in its own object's space, so both are brought into the world before
  // they are compared. The gap covers height as well as distance along the ground.
  return glm::distance(t.object("Truck").transform_point(v.hitch), t.object("Trailer").transform_point(trailer.hitch));
}

TEST(Trailer, FollowsThroughAFullCircle) {
  TestEngine t("Yard");
  SceneObject& truck = t.object("Truck");
  SceneObject& trailer_object = t.object("Trailer");
  Trailer& trailer = *trailer_object.get<Trailer>();
  // Coupling happens in the first frame; the assertion stops the test there if the trailer was not
  // picked up.
  t.frames(1);
  ASSERT_EQ(trailer.coupled_to(), &truck_of(t));
  t.engine.input.throttle = 0.5f;
  t.engine.input.steer = 1.0f;
  float truck_turn = 0.0f, trailer_turn = 0.0f, widest = 0.0f, gap = 0.0f;
  float truck_heading = heading(truck), trailer_heading = heading(trailer_object);
  for (int i = 0; i < 60 * 60 && truck_turn < 2.0f * glm::pi<float>(); ++i) {
    t.frames(1);
    // Headings are replaced only after both turns have been added. The total is built from small
    // signed steps because a heading alone wraps and could not tell a full circle from none. The
    // loop gives up after 60 s.
    truck_turn += turned(truck_heading, heading(truck));
    trailer_turn += turned(trailer_heading, heading(trailer_object));
    truck_heading = heading(truck);
    trailer_heading = heading(trailer_object);
    widest = std::max(widest, std::fabs(trailer.swing_degrees()));
    gap = std::max(gap, hitch_gap(t));
  }
  EXPECT_GE(truck_turn, 2.0f * glm::pi<float>());
  // The trailer lags behind the truck in a bend, so it may be up to 60 degrees short when the
  // truck closes the circle.
  EXPECT_GE(trailer_turn, glm::radians(300.0f));
  EXPECT_GT(widest, 10.0f);
  // One degree of slack lets the limit give a little under load; the lower bound above shows that
  // the trailer really swung.
  EXPECT_LE(widest, trailer.jackknife_limit + 1.0f);
  EXPECT_LT(gap, 0.05f);
  EXPECT_LT(truck.position().y, 0.5f);  // on its wheels throughout
}

TEST(Trailer, StaysWithinItsJackknifeLimitWhileReversing) {
  TestEngine t("Yard");
  Trailer& trailer = t.component<Trailer>("Trailer");
  t.engine.input.throttle = -0.6f;
  t.engine.input.steer = 0.5f;
  float widest = 0.0f;
  for (int i = 0; i < 20 * 60; ++i) {
    t.frames(1);
    widest = std::max(widest, std::fabs(trailer.swing_degrees()));
    // Asserted in each of the 1200 frames, so the test ends at the first one past the limit and
    // names it.
    ASSERT_LE(std::fabs(trailer.swing_degrees()), trailer.jackknife_limit + 1.0f) << "after " << i << " frames";
  }
  EXPECT_GT(widest, trailer.jackknife_limit - 2.0f);  // it did jackknife
  EXPECT_LT(hitch_gap(t), 0.05f);
}

TEST(Trailer, ComesAlongStraightBehindATruckPlacedByCode) {
  struct Case {
    const char* what;
    std::function<void(TestEngine&, SceneObject&)> place;
    bool stands;  // placed at rest: the truck stays where it was put
  };
  const glm::vec3 spot(40, 0, 40);
  // A quarter turn that takes forward from +z to +x. A trailer left at its old angle would stand
  // far out of line with the truck, so a straight one must have been brought along.
  const glm::quat east = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
  const std::vector<Case> cases = {
      {"by game code", [&](TestEngine&, SceneObject& truck) { truck.set_pose(spot, east); }, false},
      {"by the console",
       [&](TestEngine&, SceneObject& truck) {
         truck.set_pose(spot, east);
         // Placing from the console also reports the move to the probes; the result has to be the
         // same as when game code just sets the pose.
         Probes::get().placed(truck);
       },
       false},
      // A mission freezes the truck and parks it in the same frame, as the oil pump does.
      {"frozen as it is placed",
       [&](TestEngine&, SceneObject& truck) {
         // No frame runs between the freeze and the move, so the next frame finds both changes
         // together and must not lose the move because the body is already kinematic.
         truck.get<RigidBody>()->kinematic = true;
         truck.set_pose(spot, east);
       },
       true},
      // ... and later puts it down at its exit and lets physics have it in the same frame.
      {"placed as it is released",
       [&](TestEngine& t, SceneObject& truck) {
         truck.get<RigidBody>()->kinematic = true;
         t.seconds(1);
         truck.set_pose(spot, east);
         // Released in the same frame as the move: the trailer must follow the new pose even
         // though the body is no longer kinematic when the next frame looks.
         truck.get<RigidBody>()->kinematic = false;
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestEngine t("Yard");
    Trailer& trailer = t.component<Trailer>("Trailer");
    t.engine.input.throttle = 0.5f;
    t.engine.input.steer = 1.0f;
    t.seconds(4);
    // The trailer must be well out of line beforehand, or finding it straight after the move would
    // mean nothing.
    ASSERT_GT(std::fabs(trailer.swing_degrees()), 10.0f);
    t.engine.input.throttle = 0.0f;
    t.engine.input.steer = 0.0f;
    c.place(t, t.object("Truck"));
    t.frames(1);
    // A truck placed while rolling may carry on: at 30 km/h one frame covers about 0.14 m, which
    // the half metre allows for.
    EXPECT_LT(glm::distance(t.object("Truck").position(), spot), 0.5f);
    EXPECT_LT(std::fabs(trailer.swing_degrees()), 1.0f);
    EXPECT_LT(hitch_gap(t), 0.05f);
    // The first two cases promise only a straight trailer in the first frame; their truck was not
    // frozen, so it may roll away from the spot.
    if (!c.stands) continue;
    // Left standing, the two stay there, coupled and straight.
    t.seconds(2);
    EXPECT_TRUE(trailer.coupled());
    EXPECT_LT(glm::distance(t.object("Truck").position(), spot), 0.5f);
    EXPECT_LT(std::fabs(trailer.swing_degrees()), 1.0f);
    EXPECT_LT(hitch_gap(t), 0.05f);
  }
}

TEST(Trailer, UncoupledItStaysAndCouplesAgainByCode) {
  TestEngine t("Yard");
  Trailer& trailer = t.component<Trailer>("Trailer");
  SceneObject& trailer_object = t.object("Trailer");
  t.seconds(0.5);
  trailer.uncouple();
  // Both ends of the link are cleared within the call, before any frame: the trailer knows no
  // truck and the truck knows no trailer.
  EXPECT_EQ(trailer.coupled_to(), nullptr);
  EXPECT_EQ(truck_of(t).trailer(), nullptr);
  t.seconds(1);  // down onto its landing legs
  glm::vec3 parked = trailer_object.position();
  t.engine.input.throttle = 1.0f;
  t.seconds(3);
  EXPECT_GT(t.object("Truck").position().z, 10.0f);
  EXPECT_LT(glm::distance(trailer_object.position(), parked), 0.1f);

  t.engine.input.throttle = 0.0f;
  // Once uncoupled, a truck placed elsewhere must not bring the trailer along as a coupled one
  // does.
  t.object("Truck").set_position(glm::vec3(20, 0, 20));
  t.frames(1);
  EXPECT_LT(glm::distance(trailer_object.position(), parked), 0.1f);

  // The truck stands far from the trailer at this point. Coupling by code does not need the two to
  // be lined up: the trailer is brought to the hitch within a frame.
  trailer.couple_to_player();
  t.frames(1);
  EXPECT_EQ(trailer.coupled_to(), &truck_of(t));
  EXPECT_LT(hitch_gap(t), 0.05f);
  t.engine.input.throttle = 1.0f;
  t.seconds(3);
  EXPECT_GT(glm::distance(trailer_object.position(), parked), 10.0f);
  EXPECT_LT(hitch_gap(t), 0.05f);
}

TEST(Coupler, CarriesTheTrailersTagOnTheHitchUntilAShownTrailerCouples) {
  TestEngine t("Coupling");
  SceneObject& truck = t.object("Truck");
  SceneObject& order = t.object("Order");
  t.frames(1);
  ASSERT_EQ(order.parent().get(), &truck);
  EXPECT_LT(glm::distance(order.position(), truck.transform_point(truck_of(t).hitch)), 0.01f);

  t.engine.input.throttle = 0.6f;
  // The time is not checked here; the trigger's log below shows whether the drive achieved its
  // purpose.
  run_until(t, 10, [&] { return truck.position().z > 34.0f; });
  t.engine.input.throttle = 0.0f;
  // Looks for the tag anywhere in the log, since other colliders passing through may leave entries
  // of their own.
  EXPECT_THAT(t.component<EntryTags>("Spot").log, ::testing::Contains("YellowT"));

  SceneObject& trailer_object = t.object("Trailer");
  Trailer& trailer = *trailer_object.get<Trailer>();
  // Showing the trailer is all it takes: within one frame it is on the hitch and the order that
  // rode there is hidden, so the two are not on the truck together.
  trailer_object.set_active(true);
  t.frames(1);
  EXPECT_EQ(trailer.coupled_to(), &truck_of(t));
  EXPECT_LT(hitch_gap(t), 0.05f);
  EXPECT_FALSE(order.active_self());

  // It follows the truck through a bend, swinging on the hitch.
  t.engine.input.throttle = 0.5f;
  t.engine.input.steer = 1.0f;
  float widest = 0.0f;
  for (int i = 0; i < 6 * 60; ++i) {
    t.frames(1);
    widest = std::max(widest, std::fabs(trailer.swing_degrees()));
  }
  EXPECT_GT(widest, 10.0f);
  EXPECT_LT(hitch_gap(t), 0.05f);
}

// ---- what the console reads ----------------------------------------------------------------

// A property as the console reads it: through the table of the class that declares it.
std::optional<std::string> declared_prop(SceneObject& o, const std::string& name) {
  FoundProp found = ClassRegistry::get().find_prop(name);
  // A name no class declares gives this text, while an object without the right component gives an
  // empty result. A misspelt property therefore cannot pass for a missing component.
  if (!found.prop) return "undeclared";
  Component* c = o.find_component(*found.cls);
  return c ? found.prop->read(*c, found.parameter) : std::nullopt;
}

std::optional<bool> declared_kind_enabled(SceneObject& o, const std::string& kind) {
  const ClassInfo* cls = ClassRegistry::get().find_kind(kind);
  // Unlike above, an unknown kind and a missing component give the same empty result. It equals
  // neither true nor false, so either one fails a comparison with both.
  if (!cls) return std::nullopt;
  Component* c = o.find_component(*cls);
  return c ? std::optional<bool>(c->enabled()) : std::nullopt;
}

TEST(ConsoleProbes, ReadTheVehicleBodyAndCamera) {
  struct Case {
    const char* object;
    const char* prop;
    // The text as the console shows it, so its format counts as well: whole numbers carry one
    // decimal, and gears and switches are words.
    const char* value;
  };
  const std::vector<Case> cases = {
      {"Truck", "vehicle.topspeed", "90.0"},  {"Truck", "vehicle.torque", "1000.0"},
      {"Truck", "vehicle.speed", "0.0"},      {"Truck", "vehicle.engine", "on"},
      {"Truck", "vehicle.gear", "first"},     {"Truck", "vehicle.indicator", "off"},
      {"Truck", "body.drag", "0.01"},         {"Truck", "body.angulardrag", "0.05"},
      {"Rig", "chasecamera.distance", "8.0"}, {"Rig", "chasecamera.height", "3.0"},
      {"Rig", "chasecamera.position", "0"},
  };
  TestEngine t("Flat");
  Probes& probes = Probes::get();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prop);
    auto got = declared_prop(t.object(c.object), c.prop);
    // An assertion, because the next line reads the value and must not do so on an empty result.
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, c.value);
  }
  // The property is declared but the rig has no vehicle, so the result is empty and not
  // "undeclared".
  EXPECT_EQ(declared_prop(t.object("Rig"), "vehicle.speed"), std::nullopt);
  EXPECT_EQ(probes.kinematic(t.object("Truck")), false);
  EXPECT_EQ(declared_kind_enabled(t.object("Truck"), "vehicle"), true);
  EXPECT_EQ(declared_kind_enabled(t.object("ClosedGate"), "collider"), false);
  EXPECT_EQ(declared_kind_enabled(t.object("Dash"), "dashboard"), true);
  // Globals are stored as functions, looked up by name and then called, so the value is read at
  // the time of asking.
  EXPECT_EQ(probes.globals.at("controltype")(), "touch");

  // An empty string means the command was accepted. The steer of -2 is clamped to -1, while the
  // throttle of 0.5 is in range and passes unchanged.
  EXPECT_EQ(probes.drive(0.5f, -2.0f), "");
  EXPECT_EQ(t.engine.input.throttle, 0.5f);
  EXPECT_EQ(t.engine.input.steer, -1.0f);
}

}  // namespace
}  // namespace hl

// The key router headless: keys and pad inputs through the control map become held actions,
// the held driving input and the frame's presses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/input.h"
#include "platform/input/key_router.h"
#include "platform/vehicle/vehicle_system.h"

namespace hl {
namespace {

struct Driving {
  float throttle, steer;
  bool handbrake;
};

// Applies key events in order ("+up" down, "-up" up) to a fresh router on the default map.
Driving after(const std::vector<std::string>& events) {
  Input in;
  DrivingInput driving(in);
  KeyRouter keys(in, driving);
  for (const std::string& e : events) keys.key(e.substr(1), e[0] == '+');
  return {in.throttle, in.steer, in.handbrake};
}

TEST(KeyRouter, KeysMakeTheHeldDrivingInput) {
  struct Case {
    const char* what;
    std::vector<std::string> events;
    Driving want;
  };
  const std::vector<Case> cases = {
      {"nothing", {}, {0, 0, false}},
      {"up drives", {"+up"}, {1, 0, false}},
      {"w drives too", {"+w"}, {1, 0, false}},
      {"down brakes", {"+down"}, {-1, 0, false}},
      {"up and down cancel", {"+up", "+down"}, {0, 0, false}},
      {"down let go leaves up", {"+up", "+down", "-down"}, {1, 0, false}},
      {"two keys of one action, one let go", {"+up", "+w", "-up"}, {1, 0, false}},
      {"left", {"+left"}, {0, -1, false}},
      {"right and d", {"+right", "+d"}, {0, 1, false}},
      {"left and right cancel", {"+left", "+right"}, {0, 0, false}},
      {"all let go", {"+up", "+left", "-up", "-left"}, {0, 0, false}},
      {"space holds the handbrake", {"+space"}, {0, 0, true}},
      {"and lets it go", {"+space", "+up", "-space"}, {1, 0, false}},
      {"an unbound key does nothing", {"+q"}, {0, 0, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Driving d = after(c.events);
    EXPECT_EQ(d.throttle, c.want.throttle);
    EXPECT_EQ(d.steer, c.want.steer);
    EXPECT_EQ(d.handbrake, c.want.handbrake);
  }
}

TEST(KeyRouter, HeldActionsStandBesideTheRawKeysAndPressesLastTheFrame) {
  Input in;
  DrivingInput driving(in);
  KeyRouter keys(in, driving);
  keys.key("escape", true);
  EXPECT_TRUE(in.key("escape"));
  EXPECT_TRUE(in.key("pause"));
  EXPECT_TRUE(in.key("back"));
  // A tap: down and up again before the frame reads it.
  keys.key("escape", false);
  EXPECT_FALSE(in.key("pause"));
  EXPECT_FALSE(in.key("escape"));
  EXPECT_TRUE(in.pressed("pause"));
  EXPECT_TRUE(in.pressed("escape"));
  // Holding a second key of a held action presses nothing new.
  in.keys_pressed.clear();
  keys.key("up", true);
  keys.key("w", true);
  EXPECT_TRUE(in.pressed("throttle"));
  in.keys_pressed.clear();
  keys.key("up", false);
  EXPECT_TRUE(in.key("throttle"));
  EXPECT_FALSE(in.pressed("throttle"));
}

TEST(KeyRouter, PadsAddTheirValuesAndAStickPartWaySetsTheSteer) {
  Input in;
  DrivingInput driving(in);
  KeyRouter keys(in, driving);
  keys.pad_input(0, "righttrigger", 0.4f);
  EXPECT_FLOAT_EQ(in.throttle, 0.4f);
  EXPECT_FALSE(in.key("throttle"));  // held from half way on
  keys.pad_input(0, "righttrigger", 0.75f);
  EXPECT_TRUE(in.key("throttle"));
  // The stronger of a key and a pad input counts, not their sum.
  keys.key("up", true);
  EXPECT_EQ(in.throttle, 1.0f);
  keys.key("up", false);
  EXPECT_EQ(in.throttle, 0.75f);
  // The brake takes from the throttle.
  keys.pad_input(0, "lefttrigger", 0.25f);
  EXPECT_EQ(in.throttle, 0.5f);

  keys.pad_input(0, "leftx-", 0.4f);
  EXPECT_FLOAT_EQ(in.steer, -0.4f);
  EXPECT_FALSE(in.steer_held);
  keys.key("right", true);
  EXPECT_FLOAT_EQ(in.steer, 0.6f);
  EXPECT_FALSE(in.steer_held);
  keys.pad_input(0, "leftx-", 0.0f);
  EXPECT_EQ(in.steer, 1.0f);
  EXPECT_TRUE(in.steer_held);

  // A pad that goes lets go of everything it held.
  keys.key("right", false);
  keys.pad_gone(0);
  EXPECT_EQ(in.throttle, 0.0f);
  EXPECT_EQ(in.steer, 0.0f);
}

TEST(KeyRouter, ANewMapRereadsWhatIsHeld) {
  Input in;
  DrivingInput driving(in);
  KeyRouter keys(in, driving);
  keys.key("k", true);
  EXPECT_EQ(in.throttle, 0.0f);
  Controls map = keys.controls();
  map.keys["throttle"] = {"k"};
  keys.set_controls(map);
  EXPECT_EQ(in.throttle, 1.0f);
  EXPECT_TRUE(in.key("throttle"));
  // Up no longer drives.
  keys.key("k", false);
  keys.key("up", true);
  EXPECT_EQ(in.throttle, 0.0f);
}

TEST(KeyRouter, WithTiltSteeringTheSteeringKeysLeaveTheSteerToTheTilt) {
  VehicleSystem vehicles;
  set_control_type(ControlType::Tilt);
  Input in;
  DrivingInput driving(in);
  KeyRouter keys(in, driving);
  // The on-screen controls report the device's tilt.
  driving.report(DriveSource::Pedals, {0.0f, 0.3f, false, false});
  keys.key("left", true);
  EXPECT_EQ(in.steer, 0.3f);
  EXPECT_TRUE(in.key("steer_left"));
  keys.key("up", true);
  EXPECT_EQ(in.throttle, 1.0f);
  EXPECT_EQ(in.steer, 0.3f);
}

}  // namespace
}  // namespace hl

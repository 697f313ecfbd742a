// The finishes, timed in game time to the level's completion; the countdown that stops when a
// finish has the truck; the checkpoint and the hand-over to another vehicle.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "driving/timer_test.h"
#include "missions/finish_line.h"
#include "missions_fixture.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio.h"
#include "platform/engine.h"
#include "platform/ui/widgets.h"
#include "platform/vehicle/dashboard.h"

namespace game::test {
namespace {

// Both helpers go through GamePlay::Instance, so a level has to be started before they are used.
class FinishTest : public MissionTest {
 protected:
  bool complete() const { return GamePlay::Instance->levelCompletePanel->active_self(); }
  // Game time from now until the level-complete panel shows, frame by frame.
  double game_time_to_completion() {
    // Game time runs at the clock's scale while frames are fixed at a sixtieth of a second, so
    // slow motion takes more frames but does not lengthen the result: at scale 0.5, two frames add
    // one sixtieth.
    const double start = engine.clock.game_time();
    // The cap of 3600 frames ends the wait for a finish that never completes; the time returned
    // then fails the caller's comparison instead of hanging the run.
    for (int i = 0; i < 60 * 60 && !complete(); ++i) frames(1);
    return engine.clock.game_time() - start;
  }
};

// Each case checks two moments: the frame of arrival, when the controls, dashboard and countdown
// must already be off, and the moment the panel shows, when the truck is parked and the clock is
// back at full speed.
TEST_F(FinishTest, EachFinishParksTheTruckAndCompletesTheLevelOnTime) {
  struct Case {
    const char* finish;
    int level;
    double total;
    double scale_at_arrival;
    bool truck_hidden;
  };
  const Case cases[] = {
      {"Finish", 1, 3.5, 0.5, false},
      {"Finish1L", 2, 9.05, 0.2, false},
      {"Finish5L", 5, 10.05, 0.2, false},
      {"Finish7L", 7, 22.01, 1.0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.finish);
    // The cases share one engine and its save, so the coins are reset to make the 1000 below this
    // level's reward alone.
    set_coins(0);
    start_level(c.level);
    const std::string f = c.finish;
    drive_into(f);
    EXPECT_DOUBLE_EQ(engine.clock.scale(), c.scale_at_arrival);
    // Finishes answer only to a body tagged "Player", so losing the tag keeps the parked truck
    // from setting one off again.
    EXPECT_EQ(truck_object().tag(), "Untagged");
    EXPECT_FALSE(GamePlay::Instance->ControlBtns->active_self());
    EXPECT_FALSE(engine.world.find<hl::Dashboard>()->enabled());
    EXPECT_FALSE(TimerTest::Instance->TimerStart);
    EXPECT_FALSE(shown(f + "/White"));
    EXPECT_TRUE(shown(f + "/Green"));

    const double total = game_time_to_completion();
    // Completion is only noticed on whole frames, hence the slack of one and a half frames, 0.025
    // s.
    EXPECT_NEAR(total, c.total, 1.5 / 60.0);
    EXPECT_EQ(coins(), 1000);
    EXPECT_LT(glm::distance(truck_object().position(), named(f + "/Pos").position()), 0.1f);
    EXPECT_TRUE(frozen());
    EXPECT_EQ(!truck_object().active_self(), c.truck_hidden);
    EXPECT_DOUBLE_EQ(engine.clock.scale(), 1.0);
  }
}

// run_seconds counts frames, not game time: 0.3 is 18 frames, which at the arrival scale of 0.2 is
// only 0.06 s of game time. shown() throws on a path that does not exist, so the negative checks
// also prove the object is there.
TEST_F(FinishTest, ClosingScenesShowTheirObjects) {
  start_level(2);
  drive_into("Finish1L");
  run_seconds(0.3);
  EXPECT_TRUE(named("Truck/LevelUp").get<hl::SoundSource>()->is_playing());
  EXPECT_TRUE(shown("Yard/Fade"));
  run_seconds(2.0);
  EXPECT_TRUE(shown("Finish1L/Scene"));
  EXPECT_FALSE(shown("Yard/Fade"));
  run_seconds(1.0);
  EXPECT_TRUE(named("Finish1L/Crane").get<hl::Animator>()->enabled());

  start_level(5);
  drive_into("Finish5L");
  EXPECT_TRUE(shown("Finish5L/Fade"));
  EXPECT_FALSE(shown("Finish5L/Parking"));
  run_seconds(2.3);
  EXPECT_FALSE(shown("Finish5L/Fade"));
  EXPECT_TRUE(shown("Finish5L/Jashan"));
  EXPECT_TRUE(shown("Truck/OilFilling"));
}

TEST_F(FinishTest, ACountdownRunningOutInTheClosingSceneFailsNothing) {
  set_coins(0);
  start_level(7);
  // Three seconds run out long before this finish's 22 seconds are over, and the 25 seconds run
  // below cover the whole closing scene. It is set after start_level, which opens the scene again.
  TimerTest::Instance->timer = 3.0;
  drive_into("Finish7L");
  run_seconds(25);
  EXPECT_TRUE(complete());
  EXPECT_FALSE(GamePlay::Instance->levelFailPanel->active_self());
  EXPECT_EQ(coins(), 1000);
  // Only events since start_level's mark are searched, and the match takes in the first argument
  // as well as the kind.
  EXPECT_TRUE(events_of("analytics.log LevelFail").empty());
}

TEST_F(FinishTest, OnlyAPlayerBodyFinishesAndOnlyOnce) {
  start_level(1);
  truck_object().set_tag("Vehicle");
  drive_into("Finish");
  EXPECT_DOUBLE_EQ(engine.clock.scale(), 1.0);
  EXPECT_TRUE(GamePlay::Instance->ControlBtns->active_self());
  EXPECT_TRUE(shown("Finish/White"));
  truck_object().set_tag("Player");
  // The truck has to leave the volume for a frame, or placing it there again would not be a new
  // entry.
  put_truck_at(named("Players"));
  frames(1);
  drive_into("Finish");
  run_seconds(5);
  EXPECT_EQ(coins(), 1000);
  put_truck_at(named("Players"));
  frames(1);
  drive_into("Finish");
  run_seconds(5);
  EXPECT_EQ(coins(), 1000);
}

// Names go into a set, so repeats add nothing and 3 means that F1, F2 and F3 were each shown at
// least once in the 60 draws.
TEST_F(FinishTest, RandomDecorationsComeUpInTurn) {
  start_level(1);
  FinishLine1& finish = *named("Finish1L").get<FinishLine1>();
  std::set<std::string> seen;
  for (int i = 0; i < 60; ++i) {
    finish.ChangeRandomTextures();
    for (const char* f : {"F1", "F2", "F3"})
      if (shown(std::string("Finish1L/") + f)) seen.insert(f);
  }
  EXPECT_EQ(seen.size(), 3u);
}

// The sound sits on an object of its own, so it can still be looked up when the checkpoint has
// been removed a frame later.
TEST_F(FinishTest, ACheckpointSoundsOnceAndGoes) {
  start_level(1);
  named("Truck/Cab").set_tag("Player");  // a second "Player" collider entering in the same frame
  drive_into("Point");
  EXPECT_TRUE(named("PointSound").get<hl::SoundSource>()->is_playing());
  frames(1);
  EXPECT_EQ(engine.world.find_by_name("Point"), nullptr);
}

// The levels hang the bell on the checkpoint: it rings out its whole clip after the checkpoint
// has gone, once, and then goes too.
TEST_F(FinishTest, ACheckpointsOwnBellRingsOutAfterTheCheckpointIsGone) {
  // The reference is taken before driving in, because the bell's path leads through the checkpoint
  // and cannot be followed once that is gone. It turns false when the bell itself is destroyed.
  start_level(1);
  hl::ObjectRef bell(&named("BellPoint/Bell"));
  drive_into("BellPoint");
  frames(1);
  EXPECT_EQ(engine.world.find_by_name("BellPoint"), nullptr);
  ASSERT_TRUE(bell);
  hl::SoundSource& sound = *bell->get<hl::SoundSource>();
  EXPECT_TRUE(sound.is_playing());
  until(1.9);
  EXPECT_TRUE(sound.is_playing());
  // until() counts on from its last target, so this runs 132 - 114 = 18 more frames. The bell is
  // expected gone after them, so `sound` must not be used from here on.
  until(2.2);
  EXPECT_FALSE(bell);
}

TEST_F(FinishTest, TheHandOverRefillsTheBarAndGivesTheNextVehicle) {
  start_level(4);
  // The bar is lowered first so that a full bar at the end proves the refill.
  GamePlay::Instance->fillbar->set_fill_amount(0.2f);
  drive_into("Handover");
  EXPECT_EQ(named("Handover/Walker").get<hl::Animator>()->last_played(), "Walk");
  EXPECT_DOUBLE_EQ(engine.clock.scale(), 0.5);
  // 3.05 s is 183 frames, or 1.525 s of game time at half speed, just past the change. From there
  // the scale is 1, and the later waits are game time too.
  run_seconds(3.05);  // 1.5 s of game time at half speed
  EXPECT_FALSE(controller().enabled());
  EXPECT_TRUE(frozen());
  EXPECT_DOUBLE_EQ(engine.clock.scale(), 1.0);
  EXPECT_TRUE(shown("Handover/Fade"));
  run_seconds(1.5);
  // truck_object() still means the vehicle handed over, now hidden; the next one is looked up by
  // its own name.
  EXPECT_FALSE(truck_object().active_self());
  EXPECT_FALSE(shown("Handover/Dummy"));
  EXPECT_TRUE(shown("NewCar"));
  EXPECT_TRUE(named("NewCar").get<hl::VehicleController>()->engine_running);
  EXPECT_TRUE(shown("Handover/Next"));
  EXPECT_TRUE(shown("Handover/Second"));
  EXPECT_FALSE(shown("Handover/First"));
  EXPECT_FLOAT_EQ(GamePlay::Instance->fillbar->fill_amount, 1.0f);
  run_seconds(3.05);
  EXPECT_FALSE(shown("Handover/Fade"));
  EXPECT_FALSE(shown("Handover/Here"));
}

}  // namespace
}  // namespace game::test

// The level countdown: limits by level, the display, the one time-out and the counters.
#include <gtest/gtest.h>

#include "driving_gameplay_fixture.h"

namespace game::test {
namespace {

TEST_F(DrivingTest, LimitAndDisplaysFollowTheLevel) {
  struct Case {
    int level;
    std::string limit;
    std::string shown;
    std::string level_text;
  };
  const Case cases[] = {
      {1, "480", "07:59", " 1"},   {10, "480", "07:59", " 10"}, {11, "200", "03:19", " 11"},
      {12, "200", "03:19", " 12"}, {18, "200", "03:19", " 18"}, {19, "185", "03:04", " 19"},
      {20, "180", "02:59", " 20"}, {0, "95", "01:34", " 0"},    {21, "95", "01:34", " 21"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    start_level(c.level);
    EXPECT_EQ(timer().str, c.limit);
    EXPECT_EQ(timer().levelTime->text, c.shown);
    EXPECT_EQ(timer().levelNo->text, c.level_text);
    EXPECT_EQ(timer().HitCounttext->text, " 3");
    EXPECT_EQ(timer().levelcointext->text, " 0");
    EXPECT_EQ(timer().hitCounter, 3);
    EXPECT_EQ(timer().levelcoin, 0);
  }
}

// The last frame of a countdown ends a little below zero; the display stops at 00:00 rather
// than showing a negative time.
TEST_F(DrivingTest, MinutesAndSecondsShowTwoDigitsEachAndNeverBelowZero) {
  const struct {
    double left;  // after the frame
    const char* shown;
    float minutes, seconds;
  } cases[] = {{425.001, "07:05", 7, 5}, {59.5, "00:59", 0, 59}, {0.004, "00:00", 0, 0}, {-0.012, "00:00", 0, 0}};
  for (const auto& c : cases) {
    start_level(1);
    timer().timer = c.left + 1.0 / 60.0;
    frames(1);
    EXPECT_EQ(timer().levelTime->text, c.shown) << c.left;
    EXPECT_FLOAT_EQ(timer().timerMinuts, c.minutes);
    EXPECT_FLOAT_EQ(timer().timerSeconds, c.seconds);
  }
}

TEST_F(DrivingTest, LevelOneFailsOnceAfterEightMinutesOfRunningCountdown) {
  start_level(1);
  run_seconds(479.95);
  EXPECT_FALSE(shown(game().levelFailPanel));
  EXPECT_TRUE(events_of("analytics.log").empty());
  run_seconds(0.1);
  EXPECT_TRUE(shown(game().levelFailPanel));
  EXPECT_DOUBLE_EQ(time_scale(), 1.0);
  EXPECT_FALSE(timer().TimerStart);
  EXPECT_EQ(events_of("analytics.log"), std::vector<std::string>{"analytics.log LevelFail 1 "});

  timer().timer = 30.0;
  timer().TimerStart = true;
  run_seconds(31);
  EXPECT_EQ(events_of("analytics.log").size(), 1u);
}

// The complete panel's time is how long the level took from the hand-over: a film that hides
// the countdown in between counts, a pause and the closing scene after the finish do not.
TEST_F(DrivingTest, TimeTakenCountsTheLevelFromTheHandOverToTheFinish) {
  start_level(1);
  run_seconds(10);
  timer().scene_object().set_active(false);  // a mission film over the driving display
  run_seconds(20);
  timer().scene_object().set_active(true);
  run_seconds(5);
  engine.clock.set_scale(0.0);  // paused
  run_seconds(10);
  engine.clock.set_scale(1.0);
  timer().TimerStart = false;  // the finish line takes the truck
  run_seconds(3);
  EXPECT_NEAR(timer().timer, 480.0 - 15.0, 0.1) << "the countdown stood still in the film";
  EXPECT_EQ(timer().time_taken(), "00:35");
}

TEST_F(DrivingTest, AStoppedCountdownKeepsItsTime) {
  start_level(4);
  timer().TimerStart = false;
  const std::string display = timer().levelTime->text;
  const double left = timer().timer;
  run_seconds(60);
  EXPECT_DOUBLE_EQ(timer().timer, left);
  EXPECT_EQ(timer().levelTime->text, display);
}

TEST_F(DrivingTest, TheTimeOutTestRunsEvenWhileTheCountdownIsStopped) {
  start_level(2);
  timer().TimerStart = false;
  timer().timer = 0.0;
  frames(1);
  EXPECT_TRUE(shown(game().levelFailPanel));
  EXPECT_EQ(events_of("analytics.log LevelFail").size(), 1u);
}

TEST_F(DrivingTest, HitCounterTextDropsTheSpaceBelowThree) {
  const std::pair<int, std::string> cases[] = {{4, " 4"}, {3, " 3"}, {2, "2"}, {1, "1"}, {0, "0"}, {-3, "0"}};
  start_level(5);
  for (const auto& [hits, text] : cases) {
    timer().hitCounter = hits;
    frames(1);
    EXPECT_EQ(timer().HitCounttext->text, text) << hits << " hits";
  }
}

}  // namespace
}  // namespace game::test

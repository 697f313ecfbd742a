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

TEST_F(DrivingTest, MinutesAndSecondsShowTwoDigitsEach) {
  start_level(1);
  timer().timer = 425.0 + 1.0 / 60.0 + 0.001;
  frames(1);
  EXPECT_EQ(timer().levelTime->text, "07:05");
  EXPECT_FLOAT_EQ(timer().timerMinuts, 7.0f);
  EXPECT_FLOAT_EQ(timer().timerSeconds, 5.0f);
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

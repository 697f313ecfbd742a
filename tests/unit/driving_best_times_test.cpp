// Best times and stars: which finish becomes the best, the stars each level's limits give,
// and the keys they are kept under.
#include <gtest/gtest.h>

#include "core/keys.h"
#include "driving/best_times.h"
#include "driving_gameplay_fixture.h"

namespace game::test {
namespace {

TEST_F(DrivingTest, StarsFollowEachLevelsRowOfTheTable) {
  const struct {
    int level;
    double seconds;
    int stars;
  } cases[] = {
      {1, 0.0, 3},
      {1, 239.9, 3},
      {1, 240.0, 2},
      {10, 359.9, 2},
      {10, 360.0, 1},
      {10, 479.0, 1},
      {11, 99.99, 3},
      {11, 100.0, 2},
      {18, 149.9, 2},
      {18, 150.0, 1},
      {19, 92.4, 3},
      {19, 92.5, 2},
      {19, 138.7, 2},
      {19, 138.8, 1},
      {20, 89.9, 3},
      {20, 134.9, 2},
      {20, 135.0, 1},
      // A level with no limit of its own earns one star for finishing.
      {0, 10.0, 1},
      {21, 10.0, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(haulage::stars_for(c.level, c.seconds), c.stars) << c.level << " " << c.seconds;
}

TEST(BestTimeKeys, NameTheLevelAndTheMode) {
  EXPECT_EQ(haulage::key::best_time(11, 0), "best_time.11.parking");
  EXPECT_EQ(haulage::key::best_time(3, 1), "best_time.3.pickDrop");
  EXPECT_EQ(haulage::key::stars(20, 2), "stars.20.free");
}

TEST_F(DrivingTest, OnlyAFasterFinishBecomesTheBest) {
  const struct {
    double seconds;
    bool new_best;
    double best;
    int stars;
  } finishes[] = {
      {160.0, true, 160.0, 1},  // the first finish is the best there is
      {170.0, false, 160.0, 1}, {120.0, true, 120.0, 2}, {120.0, false, 120.0, 2},
      {99.5, true, 99.5, 3},    {140.0, false, 99.5, 3},
  };
  for (const auto& f : finishes) {
    SCOPED_TRACE(f.seconds);
    const haulage::Finish finish = haulage::record_finish(11, 0, f.seconds);
    EXPECT_EQ(finish.new_best, f.new_best);
    EXPECT_DOUBLE_EQ(finish.seconds, f.seconds);
    EXPECT_FLOAT_EQ(static_cast<float>(finish.best), static_cast<float>(f.best));
    EXPECT_EQ(finish.stars, f.stars);
    EXPECT_FLOAT_EQ(prefs().get_float("best_time.11.parking"), static_cast<float>(f.best));
    EXPECT_EQ(prefs().get_int("stars.11.parking"), f.stars);
  }
  // Each mode keeps its own.
  EXPECT_TRUE(haulage::record_finish(11, 2, 150.0).new_best);
  EXPECT_FLOAT_EQ(prefs().get_float("best_time.11.parking"), 99.5f);
  EXPECT_EQ(prefs().get_int("stars.11.free"), 1);
}

// Both keys are written in the frame that pays the reward, so one commit carries all of them.
TEST_F(DrivingTest, TheFinishWritesItsBestWithTheReward) {
  start_level(12);
  run_seconds(2.0);
  mark();
  game().LevelComplete();
  std::vector<std::string> keys;
  for (const std::string& write : events_of("key.write")) keys.push_back(write.substr(0, write.rfind(' ')));
  EXPECT_EQ(keys, (std::vector<std::string>{"key.write levels", "key.write coins", "key.write best_time.12.parking",
                                            "key.write stars.12.parking"}));
  EXPECT_NEAR(prefs().get_float("best_time.12.parking"), timer().seconds_taken(), 1e-5);
}

}  // namespace
}  // namespace game::test

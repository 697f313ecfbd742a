// The analytics service: events dropped before start-up, appended one JSON object a line
// beside the save file after it, and none written while the save lives in memory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "core/ad_hooks.h"
#include "menu_fixture.h"
#include "platform/ads/analytics.h"

namespace game::test {
namespace {

// Returns the lines without their newlines. A file that cannot be opened gives an empty list, so a
// missing log shows up as a failed comparison.
std::vector<std::string> lines_of(const std::filesystem::path& file) {
  std::vector<std::string> out;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

class Analytics : public ::testing::Test {
 protected:
  // CTest runs each case in its own process at the same time as the others.
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("haulage_analytics_test_" + std::to_string(::getpid()));
  // Process ids are reused, so a directory left by an earlier run is cleared before the test
  // starts.
  Analytics() {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  ~Analytics() override { std::filesystem::remove_all(dir); }
};

TEST_F(Analytics, AcceptsEventsOnlyOnceStarted) {
  hl::Engine engine(hl::EngineOptions{kGameData, dir / "save.db", true, 1});
  // Set before the scene opens, because elsewhere analytics has already started by the end of the
  // first frame.
  engine.device.platform = "iphone";
  engine.scenes->open_now("GamePlay");
  engine.run_frame(kFrame);
  hl::AnalyticsService& analytics = *hl::AnalyticsService::Instance;
  ASSERT_FALSE(analytics.initialised()) << "on the iPhone platform the permission answer starts analytics";
  analytics.log_event("Early");
  // A refusal starts the service too: the two events after it reach the file, while Early is
  // dropped and not kept for later.
  engine.world.find<AnalyticsStartup>()->OnTrackingDenied();
  analytics.log_event("MainMenu");
  analytics.log_event("LevelComplete", "7", "");
  EXPECT_EQ(analytics.log_file(), dir / "analytics.jsonl");
  // An event logged by name alone has no parameter or value keys; an empty value that was passed
  // is still written.
  EXPECT_EQ(
      lines_of(dir / "analytics.jsonl"),
      (std::vector<std::string>{R"({"event":"MainMenu"})", R"({"event":"LevelComplete","parameter":"7","value":""})"}));
  int logged = 0;
  for (const hl::TraceEvent& e : engine.trace.events()) logged += e.kind == "analytics.log";
  // Early, MainMenu and LevelComplete make three, though the file holds two lines.
  EXPECT_EQ(logged, 3) << "every call is traced, accepted or not";
}

TEST_F(Analytics, StartsBeforeTheFirstFrameElsewhere) {
  hl::Engine engine(hl::EngineOptions{kGameData, dir / "save.db", true, 1});
  engine.scenes->open_now("MainMenu");
  engine.run_frame(kFrame);
  EXPECT_TRUE(hl::AnalyticsService::Instance->initialised());
  // The test logs nothing itself: this event comes from opening the menu and running its first
  // frame.
  EXPECT_EQ(lines_of(dir / "analytics.jsonl"), std::vector<std::string>{R"({"event":"MainMenu"})"});
}

TEST_F(Analytics, RotatesAtTheLimitKeepingOneOlderFile) {
  hl::Engine engine(hl::EngineOptions{kGameData, dir / "save.db", true, 1});
  engine.scenes->open_now("MainMenu");
  engine.run_frame(kFrame);
  hl::AnalyticsService& analytics = *hl::AnalyticsService::Instance;
  const auto file = dir / "analytics.jsonl", older = dir / "analytics.jsonl.1";
  // Drops the event logged at start-up, so the line counts below begin from nothing.
  std::filesystem::remove(file);
  const std::string name(100, 'e');
  const std::string line = R"({"event":")" + name + R"("})";
  // Enough events for a little more than two full files.
  const std::uintmax_t per_file = hl::kAnalyticsFileLimit / (line.size() + 1);
  // The first per_file lines fill a file that is set aside. The second batch fills another, which
  // takes its place, and the last 10 begin a third.
  for (std::uintmax_t i = 0; i < 2 * per_file + 10; ++i) analytics.log_event(name);
  analytics.log_event("Last");
  EXPECT_LE(std::filesystem::file_size(file), hl::kAnalyticsFileLimit);
  EXPECT_LE(std::filesystem::file_size(older), hl::kAnalyticsFileLimit);
  // No further line would have fitted: the gap left is smaller than one line and its newline.
  EXPECT_GT(std::filesystem::file_size(older), hl::kAnalyticsFileLimit - line.size() - 1) << "a full file went aside";
  EXPECT_FALSE(std::filesystem::exists(dir / "analytics.jsonl.2"));
  const auto newest = lines_of(file);
  // The 10 events left over plus Last.
  ASSERT_EQ(newest.size(), 10u + 1u) << "the new file starts after the older one filled up";
  EXPECT_EQ(newest.back(), R"({"event":"Last"})");
  EXPECT_EQ(lines_of(older).size(), per_file);
}

TEST_F(Analytics, WritesNothingWhileTheSaveIsInMemory) {
  hl::Engine engine(hl::EngineOptions{kGameData, "", true, 1});
  engine.scenes->open_now("MainMenu");
  engine.run_frame(kFrame);
  // An empty save path keeps the save in memory, and with no file to sit beside the log has no
  // path.
  EXPECT_TRUE(hl::AnalyticsService::Instance->log_file().empty());
}

}  // namespace
}  // namespace game::test

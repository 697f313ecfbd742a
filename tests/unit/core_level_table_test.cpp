// The table of levels: the game's twenty rows as the game plays them, and a table that breaks
// its rules named by row and column.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/level_table.h"
#include "menu_fixture.h"
#include "platform/scene/errors.h"

namespace game::test {
namespace {

TEST_F(GameTest, TheTableHoldsTwentyLevelsWithTheirLimitsNextLevelsAndReceivers) {
  // Stops the test on a wrong count, as the loop below asks for rows 1 to 20 by number.
  ASSERT_EQ(haulage::level_count(), 20);
  for (int n = 1; n <= 20; ++n) {
    SCOPED_TRACE("level " + std::to_string(n));
    const haulage::LevelRow* row = haulage::level_row(n);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->level, n);
    // Levels 1 to 10 allow 480 seconds, 11 to 18 allow 200, level 19 allows 185 and level 20
    // allows 180.
    EXPECT_EQ(row->limit, n <= 10 ? 480 : n <= 18 ? 200 : n == 19 ? 185 : 180);
    // Stars: three under half the limit, two under three quarters of it.
    EXPECT_DOUBLE_EQ(row->three_stars, row->limit / 2.0);
    // Limits are whole but star times need not be: level 19 with 185 seconds gives 92.5 for three
    // stars and 138.75 for two.
    EXPECT_DOUBLE_EQ(row->two_stars, row->limit * 3.0 / 4.0);
    // Level 8 and the last lead back to the menu.
    EXPECT_EQ(row->next, n == 8 || n == 20 ? 0 : n + 1);
    // Only levels 1, 2, 3 and 5 name a receiver; the others must hold an empty text.
    const char* receiver = n == 1   ? "PlazaSceness"
                           : n == 2 ? "LogsEntering"
                           : n == 3 ? "Adscallingmm"
                           : n == 5 ? "OiLTanker"
                                    : "";
    EXPECT_EQ(row->receiver, receiver);
    EXPECT_EQ(row->title, "Level " + std::to_string(n));
    EXPECT_FALSE(row->goal.empty());
  }
  // Numbers just outside either end give a null pointer, not an exception or the nearest row.
  EXPECT_EQ(haulage::level_row(0), nullptr);
  EXPECT_EQ(haulage::level_row(21), nullptr);
}

// Builds the small data folder these tests start an engine on: one empty scene and the level table
// under test. Both tests use the same path within a process, so the destructor clears it between
// them.
class BadLevelTable : public ::testing::Test {
 protected:
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("haulage_level_table_test_" + std::to_string(::getpid()));
  // Can be called again in the same test: every file is truncated and closed, so only the new
  // table is left to read.
  void write(const std::string& table) {
    std::filesystem::create_directories(dir / "scenes");
    std::filesystem::create_directories(dir / "levels");
    std::ofstream(dir / "build.json") << R"({"scenes": [{"name": "Empty", "file": "scenes/empty.json"}]})";
    std::ofstream(dir / "scenes/empty.json") << R"({"name": "Empty", "objects": []})";
    std::ofstream(dir / "levels/levels.json") << table;
  }
  ~BadLevelTable() override { std::filesystem::remove_all(dir); }
};

TEST_F(BadLevelTable, NamesTheRowAndColumn) {
  // All the columns except "level", so that a case can supply its own number. Used with 2 in the
  // first row, it leaves the numbering as the only thing wrong.
  const std::string good =
      R"("limit": 60, "three_stars": 30, "two_stars": 45, "next": null, "receiver": null, "title": "Level 1", "goal": "Park.")";
  struct Case {
    std::string table;
    const char* message;
  };
  // Each message is a fragment that the error must contain. The cases for a wrong limit leave out
  // the star columns too, yet expect the limit to be named, so it has to be checked before them.
  // The star cases pin the order 0 < three_stars <= two_stars <= limit: with a limit of 60,
  // two_stars of 61 is refused, and with two_stars of 45, three_stars of 50 is. A "next" of 2
  // fails because the table has one row.
  const Case cases[] = {
      {R"({"levels": []})", "needs a non-empty array 'levels'"},
      {R"({"rows": []})", "needs a non-empty array 'levels'"},
      {R"({"levels": [{"level": 2, )" + good + "}]}", "levels[0].level: rows are numbered 1, 2"},
      {R"({"levels": [{"level": 1, "limit": 0, "next": null, "receiver": null, "title": "T", "goal": "G"}]})",
       "levels[0].limit: expected a whole number of at least 1"},
      {R"({"levels": [{"level": 1, "limit": 9.5, "next": null, "receiver": null, "title": "T", "goal": "G"}]})",
       "levels[0].limit: expected a whole number"},
      {R"({"levels": [{"level": 1, "next": null, "receiver": null, "title": "T", "goal": "G"}]})",
       "levels[0].limit: missing"},
      {R"({"levels": [{"level": 1, "limit": 60, "two_stars": 45, "next": null, "receiver": null, "title": "T", "goal": "G"}]})",
       "levels[0].three_stars: missing"},
      {R"({"levels": [{"level": 1, "limit": 60, "three_stars": 30, "two_stars": 61, "next": null, "receiver": null, "title": "T", "goal": "G"}]})",
       "levels[0].two_stars: expected a number of seconds above 0 and at most 60"},
      {R"({"levels": [{"level": 1, "limit": 60, "three_stars": 50, "two_stars": 45, "next": null, "receiver": null, "title": "T", "goal": "G"}]})",
       "levels[0].three_stars: expected a number of seconds above 0 and at most 45"},
      {R"({"levels": [{"level": 1, "limit": 60, "three_stars": 0, "two_stars": 45, "next": null, "receiver": null, "title": "T", "goal": "G"}]})",
       "levels[0].three_stars: expected a number of seconds above 0"},
      {R"({"levels": [{"level": 1, "limit": 60, "three_stars": 30, "two_stars": 45, "next": 2, "receiver": null, "title": "T", "goal": "G"}]})",
       "levels[0].next: names no level of the table"},
      {R"({"levels": [{"level": 1, "limit": 60, "three_stars": 30, "two_stars": 45, "next": null, "receiver": "Nobody", "title": "T", "goal": "G"}]})",
       R"(levels[0].receiver: no class "Nobody" takes a rewarded advert's reward)"},
      // A class that exists but continues no advert is no receiver either.
      {R"({"levels": [{"level": 1, "limit": 60, "three_stars": 30, "two_stars": 45, "next": null, "receiver": "TimerTest", "title": "T", "goal": "G"}]})",
       R"(no class "TimerTest" takes)"},
      {R"({"levels": [{"level": 1, "limit": 60, "three_stars": 30, "two_stars": 45, "next": null, "receiver": null, "title": "", "goal": "G"}]})",
       "levels[0].title: expected a text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    write(c.table);
    // A new engine for each case, built after the table is written, so no case sees the rows of
    // the one before. It stands outside the try block: a bad table must not throw until
    // level_table() asks for it, or the whole test fails here.
    hl::Engine engine(hl::EngineOptions{dir, "", true, 1});
    try {
      haulage::level_table();
      // Reached only when the bad table was accepted; the failure is recorded and the remaining
      // cases still run.
      ADD_FAILURE() << "read";
    } catch (const hl::ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      // The message must name the file as well as the row and column, so that whoever edits the
      // table can find the place.
      EXPECT_NE(std::string(e.what()).find("levels/levels.json"), std::string::npos) << e.what();
    }
  }
}

// Each engine reads the table of its own data folder.
TEST_F(BadLevelTable, ANewEngineReadsItsOwnTable) {
  write(
      R"({"levels": [{"level": 1, "limit": 60, "three_stars": 30, "two_stars": 45, "next": null, "receiver": null, "title": "T", "goal": "G"}]})");
  {
    // The inner scope ends this engine before the next one starts. The level functions take no
    // engine argument, so rows kept from this folder would show up in the counts below.
    hl::Engine engine(hl::EngineOptions{dir, "", true, 1});
    EXPECT_EQ(haulage::level_count(), 1);
    EXPECT_EQ(haulage::level_row(1)->limit, 60);
  }
  hl::Engine engine(hl::EngineOptions{kGameData, "", true, 1});
  // More than one row is enough to tell the game's table from the single-row one written above,
  // and it holds if levels are added.
  EXPECT_GT(haulage::level_count(), 1);
}

}  // namespace
}  // namespace game::test

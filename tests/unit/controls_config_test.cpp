// The controls file: a file from a version that allowed larger or smaller scales opens at the
// nearest scale the panels fit; wrong entries are dropped one by one, named, and the file as it
// was kept in a numbered copy; a scripted run leaves the player's file alone.
// The sound volumes: saved and read back, absent ones full, a wrong one dropped and named.
#include "platform/input/controls_config.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Binary mode brings the bytes back unchanged, so a copy can be compared exactly with the text
// written. A file that cannot be opened gives an empty string, which fails a comparison with real
// text instead of throwing.
std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct SavedScale {
  // Pasted raw into the file as the value of "ui_scale", so a text value has to bring its own
  // quotes, as "big" does.
  const char* json;
  float scale;
  bool kept;  // the file is read as it is, not rewritten with a copy kept as broken
};

TEST(ControlsConfig, TheSavedUiScaleOpensWithinTheScalesThatFit) {
  // Three outcomes: 0.6, 1.0 and 1.2 come back unchanged; 0.5, 1.5 and 2.0 are pulled to the
  // nearest limit, and the file still counts as good; 0.4, 2.5 and a text count as wrong, give 1.0
  // and leave a copy.
  const SavedScale cases[] = {
      {"1.0", 1.0f, true},
      {"1.2", 1.2f, true},
      {"2.0", hl::kMaxUiScale, true},
      {"1.5", hl::kMaxUiScale, true},
      {"0.5", hl::kMinUiScale, true},
      {"0.6", 0.6f, true},
      {"2.5", 1.0f, false},
      {"0.4", 1.0f, false},
      {"\"big\"", 1.0f, false},
  };
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "controls_config_test";
  for (const SavedScale& c : cases) {
    SCOPED_TRACE(c.json);
    // Each case needs an empty folder: the .broken-1 left by 2.5 would otherwise satisfy the check
    // for 0.4 even if no copy were made.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "controls.json").string();
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the file is loaded.
    std::ofstream(path) << R"({"keys": {"brake": ["k"]}, "ui_scale": )" << c.json << "}";
    // No repair argument is passed, and the wrong cases still expect a copy, so this also pins
    // repairing as the default.
    hl::Controls loaded = hl::load_controls(path);
    EXPECT_FLOAT_EQ(loaded.ui_scale, c.scale);
    EXPECT_EQ(std::filesystem::exists(path + ".broken-1"), !c.kept);
    EXPECT_EQ(loaded.keys.at("brake"), std::vector<std::string>{"k"}) << "the key map stays whatever the scale";
  }
  std::filesystem::remove_all(dir);
}

class ControlsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's folder;
    // clearing it first covers a leftover from an earlier process with the same id.
    dir_ = fs::path(::testing::TempDir()) / ("controls_file_test_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string path() const { return (dir_ / "controls.json").string(); }
  void write(const std::string& text) const { std::ofstream(path()) << text; }
  // Captures standard error only around the load and replaces err each time, so the checks after a
  // call see that load's messages alone.
  hl::Controls load(bool repair, std::string& err) const {
    testing::internal::CaptureStderr();
    hl::Controls c = hl::load_controls(path(), repair);
    err = testing::internal::GetCapturedStderr();
    return c;
  }
  fs::path dir_;
};

// Two good entries, "brake" and "throttle", among four wrong ones: "jump" is no known action,
// "horn" is a bare text instead of a list, "camera" has a number in its list, and 9 is out of
// range for the scale. The two literals join into one line without a break, which the exact
// comparisons with the file rely on.
constexpr const char* kMixed = R"({"keys": {"brake": ["k"], "jump": ["j"], "horn": "g", "camera": ["v", 3]},)"
                               R"( "pad": {"throttle": ["a"]}, "ui_scale": 9})";

TEST_F(ControlsFileTest, OnlyTheWrongEntriesAreDroppedAndNamedInOneLine) {
  write(kMixed);
  std::string err;
  const hl::Controls c = load(true, err);
  const hl::Controls defaults = hl::default_controls();
  EXPECT_EQ(c.keys.at("brake"), std::vector<std::string>{"k"});
  EXPECT_EQ(c.pad.at("throttle"), std::vector<std::string>{"a"});
  // A known action whose entry is dropped falls back to its default keys. "jump" has no default to
  // fall back to, so it is absent from the map altogether.
  EXPECT_EQ(c.keys.at("horn"), defaults.keys.at("horn"));
  EXPECT_EQ(c.keys.at("camera"), defaults.keys.at("camera"));
  EXPECT_EQ(c.keys.count("jump"), 0u);
  EXPECT_FLOAT_EQ(c.ui_scale, 1.0f);
  // One line break means that the complaints about all four entries share a single line.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  for (const std::string& named : {std::string("\"jump\""), std::string("\"horn\""), std::string("\"camera\""),
                                   std::string("\"ui_scale\""), path()})
    EXPECT_NE(err.find(named), std::string::npos) << named << ": " << err;
  EXPECT_EQ(err.find("\"brake\""), std::string::npos) << err;
  EXPECT_EQ(read_file(path() + ".broken-1"), kMixed);
  // The file is written again with what was kept, and reads back without complaint.
  const hl::Controls again = load(true, err);
  // Silence on the second load shows that the first one replaced the file; had kMixed still been
  // there, the same complaints would come again and a second copy would appear.
  EXPECT_EQ(err, "");
  EXPECT_EQ(again.keys, c.keys);
  EXPECT_EQ(again.pad, c.pad);
  EXPECT_FALSE(fs::exists(path() + ".broken-2"));
}

TEST_F(ControlsFileTest, EachBreakageKeepsItsOwnNumberedCopy) {
  // An unnumbered copy must neither be overwritten nor shift the numbering, which still starts at
  // 1.
  std::ofstream(path() + ".broken") << "kept from an earlier version";
  const std::string first = "{not json";
  const std::string second = R"({"keys": {"fly": ["f"]}})";
  write(first);
  std::string err;
  // Text that is not JSON has no entries to save, so the whole key map is the default one.
  EXPECT_EQ(load(true, err).keys, hl::default_controls().keys);
  EXPECT_NE(err.find("cannot be read"), std::string::npos) << err;
  write(second);
  load(true, err);
  EXPECT_EQ(read_file(path() + ".broken-1"), first);
  EXPECT_EQ(read_file(path() + ".broken-2"), second);
  EXPECT_EQ(read_file(path() + ".broken"), "kept from an earlier version");
}

TEST_F(ControlsFileTest, WithoutRepairTheFileIsOnlyRead) {
  write(kMixed);
  std::string err;
  // Good entries are still taken from the file without repair; only the copy and the rewriting are
  // left out.
  const hl::Controls c = load(false, err);
  EXPECT_EQ(c.keys.at("brake"), std::vector<std::string>{"k"});
  EXPECT_NE(err.find("left as it is"), std::string::npos) << err;
  EXPECT_EQ(read_file(path()), kMixed);
  EXPECT_FALSE(fs::exists(path() + ".broken-1"));
}

// The real game, headless, pressing a key through the control map: the player's broken file
// (under $XDG_CONFIG_HOME) is read and left as it was.
TEST_F(ControlsFileTest, AScriptedRunLeavesThePlayersControlsFileAlone) {
  const fs::path config = dir_ / "config";
  fs::create_directories(config / "haulage");
  const std::string file = (config / "haulage" / "controls.json").string();
  std::ofstream(file) << kMixed;
  const fs::path script = dir_ / "keys.hscript";
  // kMixed binds k to "brake", a good entry, so the key pressed here is one that the player's
  // broken file itself defines.
  std::ofstream(script) << "keydown k\nframes 2\nkeyup k\n";
  const std::string cmd = "XDG_CONFIG_HOME=" + config.string() + " " + HAULAGE_BINARY + " --headless --data " +
                          HAULAGE_DATA_DIR + " --scene MainMenu --save " + (dir_ / "own" / "save.db").string() +
                          " --script " + script.string() + " >/dev/null 2>&1";
  const int status = std::system(cmd.c_str());
  // std::system returns a wait status, not an exit code. WEXITSTATUS means something only after
  // WIFEXITED, so a game killed by a signal fails here too.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(read_file(file), kMixed);
  EXPECT_FALSE(fs::exists(file + ".broken-1"));
  EXPECT_FALSE(fs::exists(file + ".broken"));
}

struct SavedVolumes {
  const char* json;
  float music, engine, effects;
  bool kept;
};

TEST(ControlsConfig, TheSoundVolumesAreSavedAndReadBack) {
  // Volumes run from 0 to 1, both ends allowed. Each is judged alone: with music 0.2 and engine
  // 1.5, music stays 0.2 while engine returns to 1.0 and a copy is kept. A bare 0.5 in place of
  // the object leaves all three full.
  const SavedVolumes cases[] = {
      {"{}", 1.0f, 1.0f, 1.0f, true},
      {R"({"engine": 0.4})", 1.0f, 0.4f, 1.0f, true},
      {R"({"music": 0, "engine": 0.5, "effects": 1})", 0.0f, 0.5f, 1.0f, true},
      {R"({"music": 0.2, "engine": 1.5})", 0.2f, 1.0f, 1.0f, false},
      {R"({"music": "loud"})", 1.0f, 1.0f, 1.0f, false},
      {"0.5", 1.0f, 1.0f, 1.0f, false},
  };
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "controls_volumes_test";
  for (const SavedVolumes& c : cases) {
    SCOPED_TRACE(c.json);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "controls.json").string();
    std::ofstream(path) << R"({"volumes": )" << c.json << "}";
    hl::Controls loaded = hl::load_controls(path);
    EXPECT_FLOAT_EQ(loaded.music_volume, c.music);
    EXPECT_FLOAT_EQ(loaded.engine_volume, c.engine);
    EXPECT_FLOAT_EQ(loaded.effects_volume, c.effects);
    EXPECT_EQ(std::filesystem::exists(path + ".broken-1"), !c.kept);
  }
  hl::Controls set = hl::default_controls();
  // Three different values, so that swapped fields would show. The zero matters most: if it were
  // left out on saving, it would read back as full volume.
  set.music_volume = 0.3f;
  set.engine_volume = 0.7f;
  set.effects_volume = 0.0f;
  const std::string path = (dir / "saved.json").string();
  // An empty text means the save succeeded. The folder is still there because the loop clears it
  // only at the start of a round.
  ASSERT_EQ(hl::save_controls(set, path), "");
  hl::Controls again = hl::load_controls(path);
  EXPECT_FLOAT_EQ(again.music_volume, 0.3f);
  EXPECT_FLOAT_EQ(again.engine_volume, 0.7f);
  EXPECT_FLOAT_EQ(again.effects_volume, 0.0f);
  std::filesystem::remove_all(dir);
}

}  // namespace

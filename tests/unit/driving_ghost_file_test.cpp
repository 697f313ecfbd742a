// The ghost's recording: its compact file, what it refuses, the poses between samples, and
// the atomic write beside the save.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "driving/ghost_file.h"

namespace game::test {
namespace {

using haulage::GhostRecording;
using haulage::GhostSample;

// A truck driving a winding road at `speed` m/s for `seconds`, bouncing a little on its
// springs, with its trailer coupled from `trailer_from` seconds on.
GhostRecording winding_run(double seconds, double speed = 9.0, double trailer_from = 12.0) {
  GhostRecording r;
  r.level = 11;
  r.mode = 0;
  r.seconds = static_cast<float>(seconds);
  glm::vec3 at(120.0f, 0.0f, -40.0f);
  float heading = 0.0f;
  const auto steps = static_cast<int>(seconds * haulage::kGhostRate);
  // Both ends are sampled, so a run has one sample more than its intervals: at 20 samples a
  // second, 60 s gives 1201 samples and a duration of exactly 60 s.
  for (int i = 0; i <= steps; ++i) {
    const double t = i / haulage::kGhostRate;
    // The turn per sample swings between -0.02 and 0.02 radians, so the heading keeps changing and
    // the path curves both ways.
    heading += static_cast<float>(0.02 * std::sin(t / 7.0));
    const glm::vec3 ahead(std::sin(heading), 0.0f, std::cos(heading));
    at += ahead * static_cast<float>(speed / haulage::kGhostRate);
    // The height is set afresh, not added up, so it stays within 4 mm of zero however long the run
    // is.
    at.y = 0.004f * static_cast<float>(std::sin(t * 9.0));
    GhostSample s;
    s.truck.position = at;
    s.truck.rotation = glm::angleAxis(heading, glm::vec3(0.0f, 1.0f, 0.0f)) *
                       glm::angleAxis(0.01f * static_cast<float>(std::sin(t * 5.0)), glm::vec3(0.0f, 0.0f, 1.0f));
    // Samples before the coupling keep a default trailer pose, which means nothing; compare
    // trailers only where has_trailer is set.
    s.has_trailer = t >= trailer_from;
    if (s.has_trailer) {
      // The trailer's heading differs from the truck's by up to 0.1 radians, so its pose can't be
      // had by simply shifting the truck's. It sits 6.3 m behind along its own heading.
      const float swing = heading - 0.1f * static_cast<float>(std::sin(t / 7.0));
      s.trailer.rotation = glm::angleAxis(swing, glm::vec3(0.0f, 1.0f, 0.0f));
      s.trailer.position = at - glm::vec3(std::sin(swing), 0.0f, std::cos(swing)) * 6.3f;
    }
    r.samples.push_back(s);
  }
  return r;
}

// The angle of the turn from a to b, in radians; exact for small angles, where acos is not.
float angle_between(const glm::quat& a, const glm::quat& b) {
  // The product is the turn from a to b, and its vector part is as long as the sine of half the
  // angle. Taking the length drops the sign, so a rotation and its negative measure as equal. The
  // cap at 1 keeps a rounding error from making asin return NaN.
  const glm::quat d = glm::conjugate(a) * b;
  return 2.0f * std::asin(std::min(1.0f, glm::length(glm::vec3(d.x, d.y, d.z))));
}

// With the default coupling at 12 s, samples 0 to 239 have no trailer and the other 961 do, so one
// file covers both kinds and the change between them.
TEST(GhostFile, KeepsPosesToTheMillimetreAndTheRunsFacts) {
  const GhostRecording run = winding_run(60.0);
  std::string why;
  const auto back = haulage::decode_ghost(haulage::encode_ghost(run), why);
  ASSERT_TRUE(back) << why;
  EXPECT_EQ(back->level, 11);
  EXPECT_EQ(back->mode, 0);
  EXPECT_FLOAT_EQ(back->seconds, 60.0f);
  // The loop below indexes both lists by the same i, so a difference in length has to end the test
  // here.
  ASSERT_EQ(back->samples.size(), run.samples.size());
  for (std::size_t i = 0; i < run.samples.size(); ++i) {
    const GhostSample &a = run.samples[i], &b = back->samples[i];
    ASSERT_EQ(a.has_trailer, b.has_trailer) << i;
    EXPECT_LE(glm::length(a.truck.position - b.truck.position), 0.001f) << i;
    EXPECT_LE(angle_between(a.truck.rotation, b.truck.rotation), 3e-4f) << i;
    if (a.has_trailer) {
      EXPECT_LE(glm::length(a.trailer.position - b.trailer.position), 0.001f) << i;
      EXPECT_LE(angle_between(a.trailer.rotation, b.trailer.rotation), 3e-4f) << i;
    }
  }
}

// A run as long as the longest limit (480 s), at 50 km/h on a road that never runs straight,
// bouncing and rolling all the way with its trailer on, is well under 100 KB (a played run of
// level 11 keeps 55 to 80 bytes a second, under 40 KB for 480 s).
TEST(GhostFile, AWholeLevelsRunIsSmall) {
  // 14 m/s is about 50 km/h, and coupling at 0 s puts two poses in each of the 9601 samples. The
  // bound of 71680 bytes leaves roughly 7.5 bytes a sample.
  const std::string bytes = haulage::encode_ghost(winding_run(480.0, 14.0, 0.0));
  EXPECT_LT(bytes.size(), 70u * 1024u) << bytes.size();
}

// A rotation and its negative are the same; a recording that flips between the two costs no
// more and comes back as the same rotations.
TEST(GhostFile, QuaternionSignsDoNotMatter) {
  GhostRecording run = winding_run(20.0);
  const std::size_t plain = haulage::encode_ghost(run).size();
  // Negating every second sample makes the sign change between all neighbours, the worst case for
  // an encoding that depends on the previous sample.
  for (std::size_t i = 0; i < run.samples.size(); i += 2)
    run.samples[i].truck.rotation = -run.samples[i].truck.rotation;
  const std::string bytes = haulage::encode_ghost(run);
  EXPECT_EQ(bytes.size(), plain);
  std::string why;
  const auto back = haulage::decode_ghost(bytes, why);
  ASSERT_TRUE(back) << why;
  for (std::size_t i = 0; i < run.samples.size(); ++i)
    EXPECT_LE(angle_between(run.samples[i].truck.rotation, back->samples[i].truck.rotation), 3e-4f) << i;
}

TEST(GhostFile, RefusesWhatIsNotAWholeRecording) {
  const std::string good = haulage::encode_ghost(winding_run(10.0));
  std::string flipped = good;
  // One bit changes and the length stays right, so a check of size alone would let this through.
  flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x10);
  std::string foreign_magic = good;
  foreign_magic[0] = 'X';
  const struct {
    const char* what;
    // A std::string keeps its length across zero bytes, which both the encoded data and the text
    // case contain.
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"the magic alone", good.substr(0, 8)},
      {"cut after the header", good.substr(0, 16)},
      {"cut in the middle", good.substr(0, good.size() / 2)},
      {"one byte short", good.substr(0, good.size() - 1)},
      {"a byte changed", flipped},
      {"another program's file", foreign_magic},
      {"text", std::string("SQLite format 3\0 and more text after it", 40)},
  };
  for (const auto& c : cases) {
    // A fresh string for each case, so a reason left by the one before can't pass for this one's.
    std::string why;
    EXPECT_FALSE(haulage::decode_ghost(c.bytes, why)) << c.what;
    EXPECT_FALSE(why.empty()) << c.what;
  }
}

TEST(GhostFile, PosesBetweenSamplesAreInterpolatedAndTheLastHolds) {
  GhostRecording r;
  GhostSample a, b;
  a.truck.position = {0.0f, 0.0f, 0.0f};
  b.truck.position = {1.0f, 0.0f, 2.0f};
  b.truck.rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f));
  a.has_trailer = b.has_trailer = true;
  a.trailer.position = {0.0f, 0.0f, -6.0f};
  b.trailer.position = {0.0f, 0.0f, -4.0f};
  r.samples = {a, b};
  // Two samples span one interval, 1/20 s, so 0.025 below is exactly halfway: half the distance
  // and 45 of the 90 degrees.
  EXPECT_DOUBLE_EQ(r.duration(), 0.05);
  const GhostSample mid = r.at(0.025);
  EXPECT_LE(glm::length(mid.truck.position - glm::vec3(0.5f, 0.0f, 1.0f)), 1e-5f);
  EXPECT_NEAR(glm::degrees(angle_between(mid.truck.rotation, glm::quat(1.0f, 0.0f, 0.0f, 0.0f))), 45.0f, 0.01f);
  EXPECT_LE(glm::length(mid.trailer.position - glm::vec3(0.0f, 0.0f, -5.0f)), 1e-5f);
  // Times outside the recording hold the nearest end instead of extrapolating.
  EXPECT_LE(glm::length(r.at(-1.0).truck.position - a.truck.position), 1e-6f);
  EXPECT_LE(glm::length(r.at(3.0).truck.position - b.truck.position), 1e-6f);
  // Without samples there is no interval either; the count less one must not be used unchecked
  // here.
  EXPECT_EQ(GhostRecording{}.duration(), 0.0);
}

class GhostFiles : public ::testing::Test {
 protected:
  // The process id keeps test processes running at the same time out of each other's directory,
  // which the destructor deletes whole.
  GhostFiles() : dir_(std::filesystem::temp_directory_path() / ("haulage-ghost-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(dir_);
  }
  ~GhostFiles() override { std::filesystem::remove_all(dir_); }
  // Only the name is used; no save is ever created, and the count of files in the replacement test
  // relies on that.
  std::filesystem::path save() const { return dir_ / "save.db"; }
  std::filesystem::path dir_;
};

TEST_F(GhostFiles, LieBesideTheSaveByLevelAndMode) {
  EXPECT_EQ(haulage::ghost_file(save(), 11, 0).filename(), "save.db.ghost.11.parking");
  EXPECT_EQ(haulage::ghost_file(save(), 3, 1).filename(), "save.db.ghost.3.pickDrop");
  EXPECT_EQ(haulage::ghost_file(save(), 20, 2).filename(), "save.db.ghost.20.free");
  EXPECT_EQ(haulage::ghost_file(save(), 1, 0).parent_path(), dir_);
}

TEST_F(GhostFiles, AreReplacedWholeAndReadBackForTheirOwnLevelOnly) {
  const std::filesystem::path file = haulage::ghost_file(save(), 11, 0);
  std::string why;
  EXPECT_FALSE(haulage::read_ghost(file, 11, 0, why));
  EXPECT_TRUE(why.empty()) << "no file is no fault: " << why;

  // The shorter run comes second, so bytes of the longer one left at the end of the file would
  // show.
  for (double seconds : {30.0, 20.0}) {
    ASSERT_TRUE(haulage::write_file_atomically(file, haulage::encode_ghost(winding_run(seconds)), why)) << why;
    const auto back = haulage::read_ghost(file, 11, 0, why);
    ASSERT_TRUE(back) << why;
    EXPECT_FLOAT_EQ(back->seconds, static_cast<float>(seconds));
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), std::filesystem::directory_iterator()), 1)
      << "the temporary file is gone";

  // Each pair differs from the stored recording in one respect, first the level, then the mode,
  // and the reason must name what the file really holds.
  for (const auto& [level, mode] : {std::pair{12, 0}, std::pair{11, 2}}) {
    why.clear();
    EXPECT_FALSE(haulage::read_ghost(file, level, mode, why));
    EXPECT_NE(why.find("level 11 in parking"), std::string::npos) << why;
  }

  why.clear();
  // The parent directory does not exist, so the write has to fail and say why.
  EXPECT_FALSE(haulage::write_file_atomically(dir_ / "missing" / "ghost", "bytes", why));
  EXPECT_FALSE(why.empty());
}

}  // namespace
}  // namespace game::test

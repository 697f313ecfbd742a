// A run's recording for its ghost: the truck's and the trailer's poses at a fixed rate, and
// the compact file a best run is kept in beside the save.
#pragma once

#include <cstdint>
#include <filesystem>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace haulage {

struct GhostPose {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

struct GhostSample {
  GhostPose truck;
  bool has_trailer = false;
  GhostPose trailer;
};

// Sample i holds the poses at i / kGhostRate seconds of the run's countdown time.
inline constexpr double kGhostRate = 20.0;

struct GhostRecording {
  int level = 0;
  int mode = 0;
  float seconds = 0.0f;  // the run's time, as its best time was stored
  std::vector<GhostSample> samples;

  // How long the recording plays.
  double duration() const { return samples.empty() ? 0.0 : (samples.size() - 1) / kGhostRate; }
  // The poses at `time` seconds, between the two samples around it; past the end, the last.
  GhostSample at(double time) const;
};

// Positions are kept to the millimetre and rotations to 1/16384 of a quaternion's unit, each
// channel as the difference from the straight line through its two previous samples, in
// Exp-Golomb codes of a few bits: a run standing still or driving steadily costs about one bit
// a channel. The file ends with a
// checksum of everything before it.
std::string encode_ghost(const GhostRecording& recording);
// The recording in `bytes`, or nothing with `why` saying what is wrong with them.
std::optional<GhostRecording> decode_ghost(std::string_view bytes, std::string& why);

// The file that keeps the best run of a level in a mode, beside the save file.
std::filesystem::path ghost_file(const std::filesystem::path& save_file, int level, int mode);
// Writes `bytes` to a temporary file beside `file`, flushes it and renames it over `file`, so
// a kill leaves either the old file or the new one whole; false with `why` on failure.
bool write_file_atomically(const std::filesystem::path& file, std::string_view bytes, std::string& why);
// The recording kept for `level` in `mode`, or nothing: no file, or one that is damaged or
// another level's, which `why` then names.
std::optional<GhostRecording> read_ghost(const std::filesystem::path& file, int level, int mode, std::string& why);

}  // namespace haulage

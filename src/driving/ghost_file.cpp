/*
 * Turns a ghost recording into a compact, checksummed byte string and back, and keeps that string
 * in a file beside the save. Encoding rounds each pose to integers, predicts every channel from
 * the samples before it and writes the error as a variable-length bit code; decoding rebuilds the
 * same predictions and adds the errors back. Writer and reader therefore have to visit the fields
 * in the same order and reset their Channels at the same samples, or every later pose goes wrong.
 * Reading checks the frame and checksum first, then the header, then the poses.
 */
#include "driving/ghost_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

#include "core/keys.h"

namespace haulage {

namespace {

constexpr std::string_view kMagic = "HLGHOST\x01";
constexpr double kMillimetres = 1000.0;
constexpr double kQuaternionUnit = 16384.0;
// An hour of driving: a longer count is not a recording of this game.
constexpr std::uint64_t kMostSamples = static_cast<std::uint64_t>(3600 * kGhostRate);
constexpr int kChannels = 7;  // position x, y, z; rotation x, y, z, w

// 32-bit FNV-1a. The bytes go through unsigned char so that those from 0x80 up give the same sum
// whether or not char is signed.
std::uint32_t checksum(std::string_view bytes) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : bytes) h = (h ^ c) * 16777619u;
  return h;
}

// Folds the sign into the lowest bit, so small errors of either sign get small codes: 0, -1, 1, -2
// become 0, 1, 2, 3. unzigzag is the exact inverse.
std::uint64_t zigzag(std::int64_t v) {
  return (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63);
}
std::int64_t unzigzag(std::uint64_t v) { return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1); }

// Appends bits to the string, highest bit of each byte first. It keeps writing into the string's
// last byte, so nothing else may append to the string until the last bit is written; unused bits
// of the final byte stay zero.
class BitWriter {
 public:
  explicit BitWriter(std::string& out) : out_(out) {}
  void bit(bool on) {
    if (used_ == 0) out_.push_back('\0');
    if (on) out_.back() = static_cast<char>(out_.back() | (0x80 >> used_));
    used_ = (used_ + 1) % 8;
  }
  // Exp-Golomb of order 0: n zeros, then value + 1 in n + 1 bits.
  void code(std::uint64_t value) {
    // Value 0 is the single bit 1. Value 4 gives v = 5, binary 101, so width is 2 and the bits are
    // 00101.
    const std::uint64_t v = value + 1;
    int width = 0;
    while ((v >> width) > 1) ++width;
    for (int i = 0; i < width; ++i) bit(false);
    for (int i = width; i >= 0; --i) bit((v >> i) & 1);
  }

 private:
  std::string& out_;
  int used_ = 0;
};

// Reads what BitWriter wrote, in the same bit order. Both methods return false once the input runs
// out, and the caller then has to give up, since the position has already moved.
class BitReader {
 public:
  explicit BitReader(std::string_view in) : in_(in) {}
  bool bit(bool& on) {
    if (at_ >= in_.size() * 8) return false;
    on = (static_cast<unsigned char>(in_[at_ / 8]) >> (7 - at_ % 8)) & 1;
    ++at_;
    return true;
  }
  bool code(std::uint64_t& value) {
    int width = 0;
    bool on = false;
    while (true) {
      if (!bit(on)) return false;
      if (on) break;
      // More than 63 leading zeros would need a value wider than 64 bits, so such input is
      // refused.
      if (++width > 63) return false;
    }
    // The 1 that ended the zeros is the value's top bit. For 00101, v goes 1, 2, 5, and the result
    // is 4.
    std::uint64_t v = 1;
    for (int i = 0; i < width; ++i) {
      if (!bit(on)) return false;
      v = (v << 1) | (on ? 1 : 0);
    }
    value = v - 1;
    return true;
  }

 private:
  std::string_view in_;
  std::size_t at_ = 0;
};

// Seven bits a byte, lowest first, with the top bit set on every byte but the last: 300 becomes
// 0xAC 0x02, and anything below 128 takes one byte.
void put_varint(std::string& out, std::uint64_t v) {
  while (v >= 0x80) {
    out.push_back(static_cast<char>((v & 0x7f) | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<char>(v));
}

// Moves `at` past the bytes it reads. It fails at the end of the input, or when a tenth byte still
// asks for another.
bool get_varint(std::string_view in, std::size_t& at, std::uint64_t& v) {
  v = 0;
  for (int shift = 0; shift < 64; shift += 7) {
    if (at >= in.size()) return false;
    const auto byte = static_cast<unsigned char>(in[at++]);
    v |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
    if (!(byte & 0x80)) return true;
  }
  return false;
}

// One pose's seven channels, each predicted from the straight line through its previous two.
struct Channels {
  std::array<std::int64_t, kChannels> last{}, before{};
  int known = 0;  // consecutive samples seen, up to 2

  // With 100 and then 110 seen, the guess is 120. An actual 121 leaves an error of 1, which zigzag
  // makes 2 and the bit code writes in three bits. With nothing known the guess is 0, so the first
  // pose is stored whole.
  std::int64_t predict(int c) const { return known >= 2 ? 2 * last[c] - before[c] : known == 1 ? last[c] : 0; }
  void push(const std::array<std::int64_t, kChannels>& v) {
    before = last;
    last = v;
    known = std::min(known + 1, 2);
  }
};

// The channel order here is the file's order, and pose_of has to undo it: 1.5 m becomes 1500, and
// a quaternion part of 0.5 becomes 8192.
std::array<std::int64_t, kChannels> quantise(const GhostPose& pose) {
  const glm::vec3& p = pose.position;
  const glm::quat& q = pose.rotation;
  auto mm = [](float v) { return static_cast<std::int64_t>(std::llround(v * kMillimetres)); };
  auto unit = [](float v) {
    return static_cast<std::int64_t>(std::llround(std::clamp(v, -1.0f, 1.0f) * kQuaternionUnit));
  };
  return {mm(p.x), mm(p.y), mm(p.z), unit(q.x), unit(q.y), unit(q.z), unit(q.w)};
}

GhostPose pose_of(const std::array<std::int64_t, kChannels>& v) {
  GhostPose pose;
  pose.position = glm::vec3(static_cast<float>(v[0] / kMillimetres), static_cast<float>(v[1] / kMillimetres),
                            static_cast<float>(v[2] / kMillimetres));
  // glm's constructor takes w first, while the channels keep it last.
  const glm::quat q(static_cast<float>(v[6] / kQuaternionUnit), static_cast<float>(v[3] / kQuaternionUnit),
                    static_cast<float>(v[4] / kQuaternionUnit), static_cast<float>(v[5] / kQuaternionUnit));
  // Rounding leaves the quaternion slightly off unit length, so it is normalised again; one too
  // short to divide by becomes the identity.
  const float length = glm::length(q);
  pose.rotation = length > 1e-6f ? q / length : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  return pose;
}

// Predictions come from the rounded integers, which the reader also has, and not from the original
// floats. That keeps the two sides in step and stops rounding errors from adding up along the run.
void write_pose(BitWriter& bits, Channels& channels, const std::array<std::int64_t, kChannels>& v) {
  for (int c = 0; c < kChannels; ++c) bits.code(zigzag(v[c] - channels.predict(c)));
  channels.push(v);
}

bool read_pose(BitReader& bits, Channels& channels, GhostPose& pose) {
  std::array<std::int64_t, kChannels> v{};
  for (int c = 0; c < kChannels; ++c) {
    std::uint64_t code = 0;
    if (!bits.code(code)) return false;
    v[c] = channels.predict(c) + unzigzag(code);
  }
  channels.push(v);
  pose = pose_of(v);
  return true;
}

// q and -q are the same rotation; of the two, the one nearest the previous sample's keeps the
// channels smooth and the interpolation short.
glm::quat near(glm::quat q, const glm::quat& previous) { return glm::dot(q, previous) < 0.0f ? -q : q; }

}  // namespace

// At time 0.12 the index is 2.4: sample 2 blended 0.4 of the way to sample 3. Times before 0 give
// the first sample, and an empty recording gives a default one.
GhostSample GhostRecording::at(double time) const {
  if (samples.empty()) return {};
  const double index = std::clamp(time * kGhostRate, 0.0, static_cast<double>(samples.size() - 1));
  const auto i = static_cast<std::size_t>(index);
  if (i + 1 >= samples.size()) return samples.back();
  const auto f = static_cast<float>(index - static_cast<double>(i));
  const GhostSample& a = samples[i];
  const GhostSample& b = samples[i + 1];
  // Copying `a` first also settles has_trailer: when only one of the two samples has a trailer,
  // the earlier one decides and its trailer pose is held without blending.
  GhostSample s = a;
  s.truck.position = glm::mix(a.truck.position, b.truck.position, f);
  s.truck.rotation = glm::slerp(a.truck.rotation, b.truck.rotation, f);
  if (a.has_trailer && b.has_trailer) {
    s.trailer.position = glm::mix(a.trailer.position, b.trailer.position, f);
    s.trailer.rotation = glm::slerp(a.trailer.rotation, b.trailer.rotation, f);
  }
  return s;
}

// Layout: magic, level and mode as varints, the four bytes of `seconds` lowest first, the sample
// count, the bit stream and the checksum. Negative levels and modes are written as 0.
std::string encode_ghost(const GhostRecording& recording) {
  std::string out(kMagic);
  put_varint(out, static_cast<std::uint64_t>(std::max(recording.level, 0)));
  put_varint(out, static_cast<std::uint64_t>(std::max(recording.mode, 0)));
  std::uint32_t seconds_bits = 0;
  std::memcpy(&seconds_bits, &recording.seconds, sizeof seconds_bits);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((seconds_bits >> (8 * i)) & 0xff));
  put_varint(out, recording.samples.size());
  BitWriter bits(out);
  Channels truck, trailer;
  glm::quat truck_turn(1.0f, 0.0f, 0.0f, 0.0f), trailer_turn(1.0f, 0.0f, 0.0f, 0.0f);
  for (const GhostSample& s : recording.samples) {
    GhostPose pose = s.truck;
    // The rotation is remembered after any sign flip, so each sample is compared with what was
    // really written before it.
    pose.rotation = truck_turn = near(pose.rotation, truck_turn);
    write_pose(bits, truck, quantise(pose));
    bits.bit(s.has_trailer);
    if (s.has_trailer) {
      GhostPose t = s.trailer;
      // A trailer that has just appeared has no earlier rotation to follow, so it is compared with
      // itself and keeps its sign.
      t.rotation = trailer_turn = near(t.rotation, trailer.known ? trailer_turn : t.rotation);
      write_pose(bits, trailer, quantise(t));
    } else {
      // The next trailer may be somewhere else entirely, so prediction starts afresh. decode_ghost
      // makes the same reset.
      trailer.known = 0;
    }
  }
  const std::uint32_t sum = checksum(out);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((sum >> (8 * i)) & 0xff));
  return out;
}

std::optional<GhostRecording> decode_ghost(std::string_view bytes, std::string& why) {
  if (bytes.size() < kMagic.size() || bytes.substr(0, kMagic.size()) != kMagic) {
    why = "not a ghost recording";
    return std::nullopt;
  }
  // Ensures that taking the four checksum bytes off the end cannot eat into the magic.
  if (bytes.size() < kMagic.size() + 4) {
    why = "cut short";
    return std::nullopt;
  }
  const std::string_view body = bytes.substr(0, bytes.size() - 4);
  std::uint32_t stored = 0;
  for (int i = 0; i < 4; ++i)
    stored |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[body.size() + i])) << (8 * i);
  if (checksum(body) != stored) {
    why = "damaged or cut short (its checksum does not match)";
    return std::nullopt;
  }
  GhostRecording r;
  std::size_t at = kMagic.size();
  std::uint64_t level = 0, mode = 0, count = 0;
  if (!get_varint(body, at, level) || !get_varint(body, at, mode) || at + 4 > body.size()) {
    why = "cut short";
    return std::nullopt;
  }
  std::uint32_t seconds_bits = 0;
  for (int i = 0; i < 4; ++i)
    seconds_bits |= static_cast<std::uint32_t>(static_cast<unsigned char>(body[at++])) << (8 * i);
  std::memcpy(&r.seconds, &seconds_bits, sizeof r.seconds);
  // The count is checked before the samples are resized, so a bad header cannot ask for more than
  // 72000 of them.
  if (!get_varint(body, at, count) || level > 1000 || mode > 2 || count > kMostSamples || !std::isfinite(r.seconds)) {
    why = "not a ghost recording of this game";
    return std::nullopt;
  }
  r.level = static_cast<int>(level);
  r.mode = static_cast<int>(mode);
  BitReader bits(body.substr(at));
  Channels truck, trailer;
  r.samples.resize(count);
  for (GhostSample& s : r.samples) {
    if (!read_pose(bits, truck, s.truck) || !bits.bit(s.has_trailer) ||
        (s.has_trailer && !read_pose(bits, trailer, s.trailer))) {
      why = "cut short";
      return std::nullopt;
    }
    if (!s.has_trailer) trailer.known = 0;
  }
  return r;
}

// The suffix is added to the save's own name, not as a folder: a save called `game` gives
// `game.ghost.3.` and the mode's name for level 3.
std::filesystem::path ghost_file(const std::filesystem::path& save_file, int level, int mode) {
  std::filesystem::path file = save_file;
  file += ".ghost." + std::to_string(level) + "." + std::string(key::mode_name(mode));
  return file;
}

bool write_file_atomically(const std::filesystem::path& file, std::string_view bytes, std::string& why) {
  std::filesystem::path temporary = file;
  temporary += ".tmp";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    why = std::error_code(errno, std::generic_category()).message();
    return false;
  }
  std::size_t done = 0;
  bool ok = true;
  // write may take only part of the bytes, or be interrupted by a signal before taking any; the
  // loop goes on from `done` in both cases.
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  // Flushed before the rename: otherwise a crash could leave the new name on an empty file.
  if (ok && ::fsync(fd) != 0) ok = false;
  // Read before close, which could overwrite errno.
  if (!ok) why = std::error_code(errno, std::generic_category()).message();
  ::close(fd);
  std::error_code ec;
  if (ok) std::filesystem::rename(temporary, file, ec);
  if (ok && ec) {
    why = ec.message();
    ok = false;
  }
  if (!ok) std::filesystem::remove(temporary, ec);
  return ok;
}

// A file that cannot be opened leaves `why` untouched. Callers pass it in empty to tell that
// ordinary case from a damaged or mismatched file.
std::optional<GhostRecording> read_ghost(const std::filesystem::path& file, int level, int mode, std::string& why) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::optional<GhostRecording> r = decode_ghost(bytes, why);
  if (r && (r->level != level || r->mode != mode)) {
    why = "a recording of level " + std::to_string(r->level) + " in " + std::string(key::mode_name(r->mode));
    return std::nullopt;
  }
  return r;
}

}  // namespace haulage

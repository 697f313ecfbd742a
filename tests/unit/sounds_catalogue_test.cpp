// The sound catalogue of the game data names WAV files that exist, are audible and last as long as it says.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace {

// Checks each entry of clips.json against the file it names: read_wav turns the bytes into a Wav,
// whose length is compared with the stated one and whose loudness must pass a floor. The second
// test reads the same catalogue but looks only for a fixed set of names, without opening their
// files. Paths in the catalogue are relative to kData.
const std::filesystem::path kData = HAULAGE_DATA_DIR;

struct Wav {
  std::uint16_t channels = 0;
  std::uint32_t rate = 0;
  std::uint16_t bits = 0;
  std::vector<char> data;
  // Bytes over bytes per frame over rate: 176400 bytes of 16-bit stereo at 44100 Hz give 1.0.
  // Channels, bits and rate must not be zero, which read_wav ensures before returning.
  double seconds() const { return static_cast<double>(data.size()) / (channels * (bits / 8)) / rate; }
};

// Takes the highest byte first, so 0x34 0x12 reads as 0x1234. The cast to unsigned char stops a
// byte above 0x7F from spreading its sign over the rest. The caller keeps the range inside b.
std::uint32_t little(const std::vector<char>& b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
  return v;
}

// A PCM WAV file's format and samples, walking the RIFF chunks; nothing when it is not one.
std::optional<Wav> read_wav(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<char> b{std::istreambuf_iterator<char>(in), {}};
  if (b.size() < 12 || std::string(b.data(), 4) != "RIFF" || std::string(b.data() + 8, 4) != "WAVE") return {};
  Wav w;
  bool format = false;
  for (std::size_t at = 12; at + 8 <= b.size();) {
    std::string id(b.data() + at, 4);
    std::size_t size = little(b, at + 4, 4);
    std::size_t body = at + 8;
    if (body + size > b.size()) return {};
    if (id == "fmt " && size >= 16) {
      if (little(b, body, 2) != 1) return {};
      w.channels = static_cast<std::uint16_t>(little(b, body + 2, 2));
      w.rate = little(b, body + 4, 4);
      w.bits = static_cast<std::uint16_t>(little(b, body + 14, 2));
      format = w.channels > 0 && w.rate > 0 && w.bits == 16;
    } else if (id == "data") {
      w.data.assign(b.begin() + static_cast<std::ptrdiff_t>(body),
                    b.begin() + static_cast<std::ptrdiff_t>(body + size));
    }
    // RIFF pads a chunk of odd length with a byte its size leaves out: a size of 5 moves on by 6.
    at = body + size + (size & 1);
  }
  if (!format || w.data.empty()) return {};
  return w;
}

double rms(const Wav& w) {
  double sum = 0.0;
  std::size_t n = w.data.size() / 2;
  for (std::size_t i = 0; i < n; ++i) {
    // The cast brings the sign back: 0xFFFF becomes -1.
    auto s = static_cast<std::int16_t>(little(w.data, 2 * i, 2));
    sum += static_cast<double>(s) * s;
  }
  return std::sqrt(sum / static_cast<double>(n)) / 32768.0;
}

nlohmann::json catalogue() {
  std::ifstream in(kData / "sounds" / "clips.json");
  return nlohmann::json::parse(in);
}

TEST(SoundsCatalogue, EveryClipIsAnAudibleWavOfItsStatedLength) {
  auto clips = catalogue().at("clips");
  ASSERT_TRUE(clips.is_object());
  for (auto& [name, entry] : clips.items()) {
    SCOPED_TRACE(name);
    auto file = entry.at("file").get<std::string>();
    auto wav = read_wav(kData / file);
    ASSERT_TRUE(wav) << file << " is missing or not a 16-bit PCM WAV";
    EXPECT_NEAR(wav->seconds(), entry.at("length").get<double>(), 0.05) << file;
    EXPECT_GT(rms(*wav), 0.02) << file << " is near silent";
  }
}

TEST(SoundsCatalogue, HoldsTheGamesSoundsAndMusic) {
  auto clips = catalogue().at("clips");
  for (const char* name : {"Engine", "Horn", "Brakes", "Bell", "PhoneRing", "LevelUp", "ButtonClick", "Song1", "Song2",
                           "Song3", "Song4", "MainMenu1", "MainMenu2"})
    EXPECT_TRUE(clips.contains(name)) << name;
}

}  // namespace

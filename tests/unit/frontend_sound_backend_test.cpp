// The window's sound back end follows sound sources into SDL2_mixer channels, over SDL's dummy audio driver.
#if HAULAGE_HAS_WINDOW
#include "frontend/sound_backend.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/audio/audio.h"
#include "platform/engine.h"
#include "platform/scene/object.h"
#include "platform/scene/scene_manager.h"

namespace hl {
namespace {

namespace fs = std::filesystem;

// Writes the low byte first, as RIFF number fields need, whatever the host's own byte order:
// 0x1234 with `bytes` 2 goes out as 0x34, 0x12. Bits above the requested width are dropped.
void write_le(std::ofstream& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xff));
}

// A second of a quiet 440 Hz tone, 22050 Hz mono 16-bit.
void write_tone(const fs::path& file) {
  constexpr std::uint32_t kRate = 22050;
  std::ofstream out(file, std::ios::binary);
  out << "RIFF";
  // The RIFF size leaves out the tag and the size field itself: 36 bytes of headers plus 22050
  // samples of 2 bytes give 44136.
  write_le(out, 36 + kRate * 2, 4);
  out << "WAVEfmt ";
  // Each pair is a value and its width in bytes, in the order the format chunk fixes: chunk length
  // 16, PCM, one channel, sample rate, 44100 bytes a second, 2 bytes a sample frame, 16 bits a
  // sample.
  for (auto [v, n] : {std::pair{16u, 4}, {1u, 2}, {1u, 2}, {kRate, 4}, {kRate * 2, 4}, {2u, 2}, {16u, 2}})
    write_le(out, v, n);
  out << "data";
  write_le(out, kRate * 2, 4);
  for (std::uint32_t i = 0; i < kRate; ++i) {
    auto sample = static_cast<std::int16_t>(3000 * std::sin(6.2831853 * 440 * i / kRate));
    // Going through an unsigned 16-bit value keeps the two's complement bits of negative samples,
    // so -1 is written as 0xff, 0xff.
    write_le(out, static_cast<std::uint16_t>(sample), 2);
  }
}

// The process id in the directory name keeps test processes running side by side out of each
// other's files. The clip "Lost" is listed but its file is never written, which the missing-file
// test relies on.
fs::path make_data() {
  fs::path dir = fs::temp_directory_path() / ("haulage_sound_" + std::to_string(::getpid()));
  fs::create_directories(dir / "scenes");
  fs::create_directories(dir / "sounds");
  write_tone(dir / "sounds" / "tone.wav");
  std::ofstream(dir / "build.json") << R"({ "scenes": [ { "name": "Sound", "file": "scenes/sound.json" } ] })";
  std::ofstream(dir / "sounds" / "clips.json") << R"({ "clips": { "Tone": { "file": "sounds/tone.wav", "length": 1 },
                         "Lost": { "file": "sounds/lost.wav", "length": 1 } } })";
  std::ofstream(dir / "scenes" / "sound.json") << R"({ "name": "Sound", "objects": [
    { "name": "Music", "components": [ { "type": "SoundSource", "clip": "Tone", "loop": true, "volume": 0.5 } ] },
    { "name": "Missing", "components": [ { "type": "SoundSource", "clip": "Lost" } ] } ] })";
  return dir;
}

// Members are built in declaration order, so the data is on disk before the engine is given its
// directory. The back end is made last, in the constructor's body, once the scene is open and the
// dummy driver is chosen; the tests open it themselves.
class SoundBackendTest : public ::testing::Test {
 protected:
  SoundBackendTest() {
    engine_.scenes->open_now("Sound");
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    backend_ = std::make_unique<SoundBackend>(dir_);
  }
  ~SoundBackendTest() override { fs::remove_all(dir_); }

  SoundSource& source(const char* name) { return *engine_.world.find_by_name(name)->get<SoundSource>(); }
  // The engine steps first, so the back end sees the sources as that frame left them. The tests
  // call this after changing a source and before asking the mixer about it.
  void frame() {
    engine_.run_frame(1.0 / 60.0);
    backend_->update(audio());
  }

  fs::path dir_ = make_data();
  Engine engine_{EngineOptions{dir_, "", true, 1}};
  std::unique_ptr<SoundBackend> backend_;
};

// With channel -1 SDL2_mixer answers for all channels together, so 1 means exactly one. A paused
// channel still counts as playing there, which is why pausing is checked through the paused count.
TEST_F(SoundBackendTest, ChannelFollowsPlayPauseUnpauseAndStop) {
  ASSERT_TRUE(backend_->open());
  SoundSource& music = source("Music");
  music.play();
  frame();
  EXPECT_EQ(Mix_Playing(-1), 1);
  EXPECT_EQ(Mix_Paused(-1), 0);
  music.pause();
  frame();
  EXPECT_EQ(Mix_Paused(-1), 1);
  music.unpause();
  frame();
  EXPECT_EQ(Mix_Paused(-1), 0);
  EXPECT_EQ(Mix_Playing(-1), 1);
  music.pause();
  frame();
  music.play();
  frame();
  EXPECT_EQ(Mix_Paused(-1), 0) << "a play after a pause starts afresh, not paused";
  EXPECT_EQ(Mix_Playing(-1), 1);
  music.stop();
  frame();
  EXPECT_EQ(Mix_Playing(-1), 0);
}

// The scene gives the source volume 0.5, and the master is 0.5 too, so a quarter of the mixer's
// maximum is expected. Passing -1 as the volume only reads it.
TEST_F(SoundBackendTest, VolumeIsSourceTimesMasterAndMuteSilences) {
  ASSERT_TRUE(backend_->open());
  SoundSource& music = source("Music");
  audio().master_volume = 0.5f;
  music.play();
  frame();
  EXPECT_EQ(Mix_Volume(0, -1), MIX_MAX_VOLUME / 4);
  music.mute = true;
  frame();
  EXPECT_EQ(Mix_Volume(0, -1), 0);
}

TEST_F(SoundBackendTest, AGroupVolumeScalesItsSourcesOnly) {
  ASSERT_TRUE(backend_->open());
  SoundSource& music = source("Music");
  music.group = SoundGroup::Music;
  audio().music_volume = 0.5f;
  // The engine group is silenced so that scaling by the wrong group would show as 0 instead of a
  // quarter, which is 0.5 of the source times 0.5 of the music group.
  audio().engine_volume = 0.0f;
  music.play();
  frame();
  EXPECT_EQ(Mix_Volume(0, -1), MIX_MAX_VOLUME / 4);
  // The group changes while the sound plays, with no new play(), so the next update has to work
  // the volume out again.
  music.group = SoundGroup::Other;
  frame();
  EXPECT_EQ(Mix_Volume(0, -1), MIX_MAX_VOLUME / 2) << "no group: the master volume only";
}

TEST_F(SoundBackendTest, DestroyedSourceFallsSilentAndMissingFileStaysSilent) {
  ASSERT_TRUE(backend_->open());
  source("Missing").play();
  source("Music").play();
  frame();
  EXPECT_EQ(Mix_Playing(-1), 1);
  // The tone loops and would not end by itself, so the count can only fall to 0 if the back end
  // stops the channel of a source that no longer exists.
  engine_.world.destroy_now(engine_.world.find_by_name("Music"));
  frame();
  EXPECT_EQ(Mix_Playing(-1), 0);
}

}  // namespace
}  // namespace hl
#endif

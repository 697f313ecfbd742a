// Plays the runtime's sound sources through SDL2_mixer, or stays silent without an audio device.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/scene/handle.h"

struct Mix_Chunk;

namespace hl {

// Sources play at their pitch (loops only) and, when spatial, from where they stand relative to
// the main camera, through SDL_mixer's panning and distance. Each source's volume is its own
// times its group's times the master volume.
//
// In step with the game (HAULAGE_SOUND_STEP=1, for tests): the audio thread mixes each buffer
// with the sources as the frame before it left them and waits for the next frame, which runs
// the buffer's length of time (step_seconds). HAULAGE_SOUND_RECORD=FILE writes every buffer to
// FILE as it leaves the mixer, so that the recording holds every frame's sound at a sample
// position known in advance, however slowly either side runs. A device's own recording (SDL's
// disk driver) would not: it starts with the silence SDL plays while the device waits for the
// mixer to start, as many buffers of it as the machine's load lets through.
class SoundBackend {
 public:
  // Opens the audio device; when there is none it says so once and every update does nothing.
  explicit SoundBackend(std::filesystem::path data_dir);
  ~SoundBackend();
  SoundBackend(const SoundBackend&) = delete;
  SoundBackend& operator=(const SoundBackend&) = delete;

  // Once a frame, after the engine ran it: mixer channels follow the sources.
  void update(const AudioSystem& audio);
  bool open() const { return open_; }
  // In step with the game, the length of one audio buffer, which each frame must run; else 0.
  double step_seconds() const { return step_seconds_; }
  // CPU seconds the audio thread has spent mixing since the device opened.
  double mixing_seconds() const { return static_cast<double>(mixing_ns_.load()) * 1e-9; }
  // Seconds of sound mixed since the device opened.
  double mixed_seconds() const;

 private:
  // Rate-shifted playback of a looping chunk, run as the channel's first effect on the audio thread.
  struct Pitch {
    Mix_Chunk* chunk = nullptr;
    std::atomic<float> rate{1.0f};
    float applied = 1.0f;
    double position = 0.0;  // in frames of the chunk
  };
  // A source that is playing or paused, and the mixer channel that sounds it.
  struct Voice {
    Ref<SoundSource> source;
    SoundSource* key = nullptr;
    int channel = -1;
    unsigned changes = 0;
    std::string file;
    bool paused = false;
    std::unique_ptr<Pitch> pitch;
    int angle = -1, distance = -1;  // the place last given to the mixer
  };

  static void on_buffer(void* self, std::uint8_t* stream, int len);
  static void after_buffer(void* self, std::uint8_t* stream, int len);
  static void pitch_effect(int channel, void* stream, int len, void* pitch);

  void apply(const AudioSystem& audio);
  Mix_Chunk* chunk(const std::string& file);
  int free_channel();
  void start(Voice& v, SoundSource& s);
  void release(Voice& v);
  void follow(Voice& v, SoundSource& s);
  void place(Voice& v, const SoundSource& s);
  int volume_of(const SoundSource& s) const;

  std::filesystem::path data_dir_;  // clip files are named relative to it
  bool open_ = false;
  const AudioSystem* mix_ = nullptr;  // the volumes of the update being applied
  int frequency_ = 0;
  std::atomic<int> channels_{2};              // as asked for until the device says otherwise
  bool stereo16_ = false;                     // pitch needs the mixer's usual 16-bit stereo
  std::map<std::string, Mix_Chunk*> chunks_;  // nullptr: the file could not be loaded
  std::vector<Voice> voices_;
  std::vector<bool> channel_taken_;

  bool in_step_ = false;
  double step_seconds_ = 0.0;
  std::mutex step_mutex_;
  std::condition_variable step_ready_;
  const AudioSystem* step_audio_ = nullptr;  // the frame the next buffer waits for
  bool closing_ = false;

  std::FILE* record_ = nullptr;  // written on the audio thread only

  std::atomic<std::int64_t> mixing_ns_{0};
  std::atomic<std::int64_t> mixed_frames_{0};
  std::int64_t buffer_began_ns_ = 0;  // audio thread only
};

}  // namespace hl

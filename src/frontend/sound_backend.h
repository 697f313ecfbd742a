// Plays the runtime's sound sources through SDL2_mixer, or stays silent without an audio device.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/scene/handle.h"

struct Mix_Chunk;

namespace hl {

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

 private:
  // A source that is playing or paused, and the mixer channel that sounds it.
  struct Voice {
    Ref<SoundSource> source;
    SoundSource* key = nullptr;
    int channel = -1;
    unsigned changes = 0;
    std::string file;
    bool paused = false;
  };

  Mix_Chunk* chunk(const std::string& file);
  int free_channel();
  void start(Voice& v, SoundSource& s);
  void release(Voice& v);
  void follow(Voice& v, SoundSource& s);

  std::filesystem::path data_dir_;  // clip files are named relative to it
  bool open_ = false;
  float master_ = 1.0f;
  std::map<std::string, Mix_Chunk*> chunks_;  // nullptr: the file could not be loaded
  std::vector<Voice> voices_;
  std::vector<bool> channel_taken_;
};

}  // namespace hl

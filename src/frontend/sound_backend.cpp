#include "frontend/sound_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/scene/content_path.h"

namespace hl {

namespace {
constexpr int kFirstChannels = 16;
constexpr int kBufferSamples = 1024;  // about 23 ms at 44.1 kHz: low latency, no underruns

int mixer_volume(const SoundSource& s, float master) {
  float v = s.mute ? 0.0f : std::clamp(s.volume, 0.0f, 1.0f) * std::clamp(master, 0.0f, 1.0f);
  return static_cast<int>(std::lround(v * MIX_MAX_VOLUME));
}
}  // namespace

SoundBackend::SoundBackend(std::filesystem::path data_dir) : data_dir_(std::move(data_dir)) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "haulage: no sound (%s); the game goes on silent\n", SDL_GetError());
    return;
  }
  if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, kBufferSamples) != 0) {
    std::fprintf(stderr, "haulage: no sound (%s); the game goes on silent\n", Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  open_ = true;
  // SDL_mixer marks a paused channel with the tick count of the pause, so a pause in SDL's first
  // millisecond (tick 0) would be taken for no pause at all.
  while (SDL_GetTicks() == 0) SDL_Delay(1);
  channel_taken_.assign(static_cast<std::size_t>(Mix_AllocateChannels(kFirstChannels)), false);
}

SoundBackend::~SoundBackend() {
  if (!open_) return;
  Mix_HaltChannel(-1);
  for (auto& [file, c] : chunks_)
    if (c) Mix_FreeChunk(c);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SoundBackend::update(const AudioSystem& audio) {
  if (!open_) return;
  master_ = audio.master_volume;
  // Voices of gone sources leave before new sources are taken on, so a new source that
  // happens to reuse a freed address is not mistaken for the old one.
  for (auto it = voices_.begin(); it != voices_.end();) {
    if (SoundSource* s = it->source.get())
      follow(*it, *s);
    else
      release(*it);
    if (it->channel < 0)
      it = voices_.erase(it);
    else
      ++it;
  }
  for (SoundSource* s : audio.playing()) {
    if (std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.key == s; })) continue;
    Voice v{s, s, -1, s->change_count(), {}, false};
    start(v, *s);
    if (v.channel >= 0) voices_.push_back(std::move(v));
  }
  for (const Voice& v : voices_) Mix_Volume(v.channel, mixer_volume(*v.key, master_));
}

void SoundBackend::follow(Voice& v, SoundSource& s) {
  bool new_clip = s.is_playing() && v.file != s.clip.file;
  if (s.change_count() == v.changes && !new_clip) return;
  v.changes = s.change_count();
  // The runtime keeps the play position over a pause and rewinds on play and stop.
  if (s.is_playing()) {
    if (v.paused && s.time() > 0.0f && !new_clip) {
      Mix_Resume(v.channel);
      v.paused = false;
    } else {
      start(v, s);
    }
  } else if (s.time() > 0.0f) {
    Mix_Pause(v.channel);
    v.paused = true;
  } else {
    release(v);
  }
}

void SoundBackend::start(Voice& v, SoundSource& s) {
  Mix_Chunk* c = chunk(s.clip.file);
  if (!c) {
    release(v);
    return;
  }
  if (v.channel < 0) v.channel = free_channel();
  Mix_Volume(v.channel, mixer_volume(s, master_));
  if (Mix_PlayChannel(v.channel, c, s.loop ? -1 : 0) < 0) {
    release(v);
    return;
  }
  v.file = s.clip.file;
  v.paused = false;
}

void SoundBackend::release(Voice& v) {
  if (v.channel < 0) return;
  Mix_HaltChannel(v.channel);
  channel_taken_[static_cast<std::size_t>(v.channel)] = false;
  v.channel = -1;
}

int SoundBackend::free_channel() {
  auto it = std::find(channel_taken_.begin(), channel_taken_.end(), false);
  if (it == channel_taken_.end()) {
    std::size_t old = channel_taken_.size();
    channel_taken_.resize(static_cast<std::size_t>(Mix_AllocateChannels(static_cast<int>(old * 2))), false);
    it = channel_taken_.begin() + static_cast<std::ptrdiff_t>(old);
  }
  *it = true;
  return static_cast<int>(it - channel_taken_.begin());
}

Mix_Chunk* SoundBackend::chunk(const std::string& file) {
  if (auto it = chunks_.find(file); it != chunks_.end()) return it->second;
  Mix_Chunk* c = nullptr;
  if (file.empty()) {
    std::fprintf(stderr, "haulage: a sound clip names no file; it stays silent\n");
  } else {
    // Opened apart from decoding, so that a missing file is reported as missing.
    std::filesystem::path path;
    if (std::string refused = content_file(data_dir_, data_dir_ / file, path); !refused.empty()) {
      std::fprintf(stderr, "haulage: cannot load the sound '%s' (%s); it stays silent\n", file.c_str(),
                   refused.c_str());
      chunks_.emplace(file, nullptr);
      return nullptr;
    }
    SDL_RWops* in = SDL_RWFromFile(path.c_str(), "rb");
    if (in) c = Mix_LoadWAV_RW(in, 1);
    if (!c)
      std::fprintf(stderr, "haulage: cannot load the sound '%s' (%s); it stays silent\n", file.c_str(), SDL_GetError());
  }
  chunks_.emplace(file, c);
  return c;
}

}  // namespace hl

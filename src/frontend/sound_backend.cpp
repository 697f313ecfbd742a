#include "frontend/sound_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <glm/glm.hpp>

#include "platform/render/render.h"
#include "platform/scene/content_path.h"
#include "platform/scene/object.h"

namespace hl {

namespace {
constexpr int kFirstChannels = 16;
constexpr int kBufferSamples = 1024;  // about 23 ms at 44.1 kHz: low latency, no underruns
// Beyond this a spatial source is as far as the mixer's distance goes.
constexpr float kHearingRange = 150.0f;  // metres
// Nearer than this a spatial source is heard from straight ahead: the camera is in or at the truck.
constexpr float kInside = 1.5f;  // metres

// The calling thread's own CPU time: the audio thread's work, not the time it was kept waiting.
std::int64_t thread_ns() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}
}  // namespace

SoundBackend::SoundBackend(std::filesystem::path data_dir) : data_dir_(std::move(data_dir)) {
  const char* step = std::getenv("HAULAGE_SOUND_STEP");
  in_step_ = step && std::strcmp(step, "1") == 0;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "haulage: no sound (%s); the game goes on silent\n", SDL_GetError());
    return;
  }
  if (const char* file = std::getenv("HAULAGE_SOUND_RECORD"); file && *file) {
    record_ = std::fopen(file, "wb");
    if (!record_) std::fprintf(stderr, "haulage: HAULAGE_SOUND_RECORD: cannot write '%s'\n", file);
  }
  // Hooked before the device opens, so that the first buffer it mixes is already counted and
  // recorded and, in step with the game, already waits for the first frame.
  Mix_HookMusic(&SoundBackend::on_buffer, this);
  Mix_SetPostMix(&SoundBackend::after_buffer, this);
  if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, kBufferSamples) != 0) {
    std::fprintf(stderr, "haulage: no sound (%s); the game goes on silent\n", Mix_GetError());
    Mix_HookMusic(nullptr, nullptr);
    Mix_SetPostMix(nullptr, nullptr);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (record_) std::fclose(record_);
    record_ = nullptr;
    return;
  }
  open_ = true;
  Uint16 format = 0;
  int channels = 0;
  Mix_QuerySpec(&frequency_, &format, &channels);
  channels_ = channels;
  stereo16_ = format == AUDIO_S16SYS && channels == 2;
  if (in_step_) step_seconds_ = static_cast<double>(kBufferSamples) / frequency_;
  // SDL_mixer marks a paused channel with the tick count of the pause, so a pause in SDL's first
  // millisecond (tick 0) would be taken for no pause at all.
  while (SDL_GetTicks() == 0) SDL_Delay(1);
}

SoundBackend::~SoundBackend() {
  if (!open_) return;
  {
    std::lock_guard<std::mutex> lock(step_mutex_);
    closing_ = true;
  }
  step_ready_.notify_all();
  Mix_HookMusic(nullptr, nullptr);
  Mix_SetPostMix(nullptr, nullptr);
  Mix_HaltChannel(-1);
  for (auto& [file, c] : chunks_)
    if (c) Mix_FreeChunk(c);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  if (record_) std::fclose(record_);
}

double SoundBackend::mixed_seconds() const {
  return frequency_ > 0 ? static_cast<double>(mixed_frames_.load()) / frequency_ : 0.0;
}

void SoundBackend::update(const AudioSystem& audio) {
  if (!open_) return;
  if (!in_step_) {
    apply(audio);
    return;
  }
  // The audio thread applies the frame itself, between two buffers, while this one waits.
  std::unique_lock<std::mutex> lock(step_mutex_);
  step_audio_ = &audio;
  step_ready_.notify_all();
  step_ready_.wait(lock, [&] { return step_audio_ == nullptr || closing_; });
}

void SoundBackend::on_buffer(void* self, std::uint8_t*, int) {
  auto& b = *static_cast<SoundBackend*>(self);
  if (b.in_step_) {
    std::unique_lock<std::mutex> lock(b.step_mutex_);
    b.step_ready_.wait(lock, [&] { return b.step_audio_ != nullptr || b.closing_; });
    if (b.step_audio_) {
      b.apply(*b.step_audio_);
      b.step_audio_ = nullptr;
    }
    lock.unlock();
    b.step_ready_.notify_all();
  }
  b.buffer_began_ns_ = thread_ns();
}

void SoundBackend::after_buffer(void* self, std::uint8_t* stream, int len) {
  auto& b = *static_cast<SoundBackend*>(self);
  b.mixing_ns_ += thread_ns() - b.buffer_began_ns_;
  if (b.record_) std::fwrite(stream, 1, static_cast<std::size_t>(std::max(0, len)), b.record_);
  b.mixed_frames_ += len / std::max(1, b.channels_.load() * 2);
}

void SoundBackend::apply(const AudioSystem& audio) {
  if (channel_taken_.empty())
    channel_taken_.assign(static_cast<std::size_t>(Mix_AllocateChannels(kFirstChannels)), false);
  mix_ = &audio;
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
    Voice v{s, s, -1, s->change_count(), {}, false, nullptr, -1, -1};
    start(v, *s);
    if (v.channel >= 0) voices_.push_back(std::move(v));
  }
  for (Voice& v : voices_) {
    Mix_Volume(v.channel, volume_of(*v.key));
    if (v.pitch) v.pitch->rate.store(std::clamp(v.key->pitch, 0.05f, 8.0f));
    place(v, *v.key);
  }
}

int SoundBackend::volume_of(const SoundSource& s) const {
  float group = mix_ ? std::clamp(mix_->group_volume(s.group), 0.0f, 1.0f) : 1.0f;
  float master = mix_ ? std::clamp(mix_->master_volume, 0.0f, 1.0f) : 1.0f;
  float v = s.mute ? 0.0f : std::clamp(s.volume, 0.0f, 1.0f) * group * master;
  return static_cast<int>(std::lround(v * MIX_MAX_VOLUME));
}

void SoundBackend::place(Voice& v, const SoundSource& s) {
  int angle = 0, distance = 0;
  const Camera* eye = s.spatial ? Camera::main() : nullptr;
  if (eye) {
    const SceneObject& o = eye->scene_object();
    glm::vec3 to = s.scene_object().position() - o.position();
    float far = glm::length(to);
    if (far > kInside) {
      // SDL_mixer's angles run clockwise from straight ahead, 90 on the right.
      float degrees = glm::degrees(std::atan2(glm::dot(to, o.right()), glm::dot(to, o.forward())));
      angle = static_cast<int>(std::lround(degrees < 0 ? degrees + 360.0f : degrees)) % 360;
    }
    distance = static_cast<int>(std::lround(std::clamp(far / kHearingRange, 0.0f, 1.0f) * 255.0f));
  }
  if (angle == v.angle && distance == v.distance) return;
  v.angle = angle;
  v.distance = distance;
  Mix_SetPosition(v.channel, static_cast<Sint16>(angle), static_cast<Uint8>(distance));
}

void SoundBackend::follow(Voice& v, SoundSource& s) {
  bool new_clip = s.is_playing() && v.file != s.clip.file;
  if (s.change_count() == v.changes && !new_clip) return;
  v.changes = s.change_count();
  // The runtime keeps the play position over a pause and rewinds on play and stop.
  if (s.is_playing()) {
    // Resuming needs the same clip and a position above zero; otherwise the chunk starts from its
    // beginning.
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
  // A channel's effects run in the order they were registered: the rate change first, so that
  // the place applies to what the source sounds like.
  Mix_UnregisterAllEffects(v.channel);
  v.angle = v.distance = -1;
  v.pitch.reset();
  Mix_Volume(v.channel, volume_of(s));
  if (Mix_PlayChannel(v.channel, c, s.loop ? -1 : 0) < 0) {
    release(v);
    return;
  }
  // Only a loop changes rate: a one-shot clip would run out of samples before its channel did.
  if (s.loop && stereo16_) {
    v.pitch = std::make_unique<Pitch>();
    v.pitch->chunk = c;
    v.pitch->applied = std::clamp(s.pitch, 0.05f, 8.0f);
    v.pitch->rate.store(v.pitch->applied);
    Mix_RegisterEffect(v.channel, &SoundBackend::pitch_effect, nullptr, v.pitch.get());
  }
  place(v, s);
  v.file = s.clip.file;
  v.paused = false;
}

void SoundBackend::pitch_effect(int, void* stream, int len, void* data) {
  auto& p = *static_cast<Pitch*>(data);
  const auto* in = reinterpret_cast<const Sint16*>(p.chunk->abuf);
  const std::size_t frames_in = p.chunk->alen / 4;
  const int frames = len / 4;
  if (frames_in < 2 || frames <= 0) return;
  auto* out = static_cast<Sint16*>(stream);
  // The rate glides across the buffer to the latest one asked for, so its steps make no zipper.
  const float target = p.rate.load(std::memory_order_relaxed);
  const float slope = (target - p.applied) / static_cast<float>(frames);
  double at = p.position;
  const double end = static_cast<double>(frames_in);
  for (int f = 0; f < frames; ++f) {
    auto i = static_cast<std::size_t>(at);
    std::size_t j = i + 1 == frames_in ? 0 : i + 1;
    auto frac = static_cast<float>(at - static_cast<double>(i));
    out[2 * f] = static_cast<Sint16>(in[2 * i] + (in[2 * j] - in[2 * i]) * frac);
    out[2 * f + 1] = static_cast<Sint16>(in[2 * i + 1] + (in[2 * j + 1] - in[2 * i + 1]) * frac);
    at += p.applied + slope * static_cast<float>(f);
    if (at >= end) at -= end;
  }
  p.position = at;
  p.applied = target;
}

void SoundBackend::release(Voice& v) {
  if (v.channel < 0) return;
  Mix_HaltChannel(v.channel);
  Mix_UnregisterAllEffects(v.channel);
  v.pitch.reset();
  channel_taken_[static_cast<std::size_t>(v.channel)] = false;
  v.channel = -1;
}

int SoundBackend::free_channel() {
  auto it = std::find(channel_taken_.begin(), channel_taken_.end(), false);
  // With all 16 channels taken the mixer is asked for 32, and index 16, the first new one, is
  // handed out.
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

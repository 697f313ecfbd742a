/*
 * Tracks which sounds are playing and how far along they are, without producing any sound here.
 * Clips come from the catalogue by name; a SoundSource changes state through play, pause, unpause
 * and stop, and AudioSystem advances the playing ones each frame. The flag playing_ and the
 * system's list must agree, so both change together in set_playing, and changes_ tells a back end
 * that something happened.
 */
#include "platform/audio/audio.h"

#include <nlohmann/json.hpp>

#include "platform/scene/object.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/scene_manager.h"

namespace hl {

namespace {
const SystemRegistrar audio_registrar{50, [] { return std::make_unique<AudioSystem>(); }};
constexpr const char* kCatalogue = "sounds/clips.json";

// Fields that are missing or of the wrong type are left at their defaults. The clip still counts
// as valid, since that depends on its name alone.
AudioClip clip_from(const std::string& name, const Json& entry) {
  AudioClip c;
  c.name = name;
  if (entry.is_object()) {
    if (auto f = entry.find("file"); f != entry.end() && f->is_string()) c.file = f->get<std::string>();
    if (auto l = entry.find("length"); l != entry.end() && l->is_number()) c.length = l->get<float>();
  }
  return c;
}
}  // namespace

AudioSystem& audio() { return *engine().system<AudioSystem>(); }

HL_DECLARE(SoundSource) {
  return hl::declare<SoundSource>("SoundSource")
      .field("clip", &SoundSource::clip)
      .field("volume", &SoundSource::volume)
      .field("loop", &SoundSource::loop)
      .field("play_on_awake", &SoundSource::play_on_awake)
      .field("mute", &SoundSource::mute)
      .field("pitch", &SoundSource::pitch)
      .field("group", &SoundSource::group)
      .field("spatial", &SoundSource::spatial)
      .op("Play", &SoundSource::play)
      .op("Pause", &SoundSource::pause)
      .op("Stop", &SoundSource::stop)
      .kind("sound")
      .prop("sound.volume", PropShape::number(), [](SoundSource& s) { return detail::format_float(s.volume); })
      .prop("sound.clip", PropShape::any(), [](SoundSource& s) { return s.clip.name; });
}

void FieldTraits<AudioClip>::load(AudioClip& v, const Json& j, LoadContext& c) {
  // A JSON null clears the clip, which leaves the source with nothing to play.
  if (j.is_null()) {
    v = {};
    return;
  }
  std::string name = detail::json_text(j, c);
  auto doc = c.document(kCatalogue);
  auto clips = doc->find("clips");
  if (clips == doc->end() || !clips->is_object()) c.fail(std::string(kCatalogue) + " needs an object 'clips'");
  auto entry = clips->find(name);
  if (entry == clips->end()) c.fail("unknown sound clip '" + name + "'");
  v = clip_from(name, *entry);
}

// The lenient counterpart of the loader above: an unreadable catalogue or an unknown name gives an
// empty clip where the loader fails, so callers test valid().
AudioClip find_clip(const std::string& name) {
  try {
    auto doc = scenes().builder().document(kCatalogue);
    auto clips = doc->find("clips");
    if (clips != doc->end() && clips->is_object())
      if (auto entry = clips->find(name); entry != clips->end()) return clip_from(name, *entry);
  } catch (const std::exception&) {
  }
  return {};
}

SoundSource::~SoundSource() {
  // A paused source is already off the list, so only a playing one has to be removed, and only
  // while the engine still exists.
  if (playing_ && engine_running()) std::erase(audio().playing_, this);
}

void SoundSource::set_playing(bool on) {
  // Returning early when nothing changes keeps a source from being listed twice when play is
  // called on one already playing.
  if (playing_ == on) return;
  playing_ = on;
  auto& list = audio().playing_;
  if (on)
    list.push_back(this);
  else
    std::erase(list, this);
}

void SoundSource::play() {
  // Without a valid clip, or on an inactive object, this stops the source. One already playing
  // keeps its place in the list and restarts from 0, which a back end can tell only from changes_.
  set_playing(clip.valid() && active_and_enabled());
  paused_ = false;
  time_ = 0.0f;
  ++changes_;
}

void SoundSource::pause() {
  if (!playing_) return;
  // time_ is left alone, so unpause carries on from the same point; stop resets it.
  set_playing(false);
  paused_ = true;
  ++changes_;
}

void SoundSource::unpause() {
  // Does nothing unless paused. Deactivation goes through stop, which clears paused_, so a source
  // cannot resume from a pause made before it was switched off.
  if (!paused_) return;
  paused_ = false;
  set_playing(true);
  ++changes_;
}

void SoundSource::stop() {
  set_playing(false);
  paused_ = false;
  time_ = 0.0f;
  ++changes_;
}

void SoundSource::on_enabled_changed() {
  if (!active_and_enabled()) {
    // The test leaves changes_ alone for a source that was idle anyway.
    if (playing_ || paused_) stop();
    return;
  }
  // "Play on awake" plays on every activation, not only the first.
  if (play_on_awake) play();
}

void SoundSource::advance(double dt) {
  if (!playing_) return;
  time_ += static_cast<float>(dt);
  // A clip of length 0, as when the catalogue gives none, has no known end and counts as playing
  // until it is stopped or paused.
  if (clip.length > 0.0f && time_ >= clip.length) {
    if (loop) {
      // Subtracting keeps the overshoot: length 2.0 and time 2.1 continue at 0.1. changes_ stays
      // as it is, because looping is not a new start.
      time_ -= clip.length;
    } else {
      set_playing(false);
      time_ = 0.0f;
      ++changes_;
    }
  }
}

float AudioSystem::group_volume(SoundGroup g) const {
  switch (g) {
    case SoundGroup::Music:
      return music_volume;
    case SoundGroup::Engine:
      return engine_volume;
    case SoundGroup::Effects:
      return effects_volume;
    case SoundGroup::Other:
      break;
  }
  // Sources of no group get the neutral factor 1; the master volume is not included in any of
  // these results.
  return 1.0f;
}

void AudioSystem::frame(double, double real_dt) {
  // A source that ends removes only itself, which the backward walk has already passed.
  for (std::size_t i = playing_.size(); i-- > 0;) playing_[i]->advance(real_dt);
}

}  // namespace hl

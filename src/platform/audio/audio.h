// Sound: clips from the catalogue, sound sources, the one master volume and the mix's groups.
#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/scene/component.h"

namespace hl {

// A clip of data/sounds/clips.json: scene data names it by its catalogue name.
struct AudioClip {
  std::string name;
  std::string file;
  float length = 0.0f;  // seconds
  bool valid() const { return !name.empty(); }
};

template <>
struct FieldTraits<AudioClip> {
  static constexpr const char* name = "sound clip";
  static void load(AudioClip& v, const Json& j, LoadContext& c);
};

// Looks a clip up by name in the catalogue; an empty clip when there is none.
AudioClip find_clip(const std::string& name);

// The groups of the mix, each with a volume of its own under the master volume.
enum class SoundGroup { Other = 0, Music = 1, Engine = 2, Effects = 3 };

class SoundSource : public Component {
  HL_CLASS(SoundSource, Component)
 public:
  AudioClip clip;
  float volume = 1.0f;
  bool loop = false;
  bool play_on_awake = false;
  bool mute = false;
  float pitch = 1.0f;  // playback rate: 2 plays an octave higher and twice as fast
  SoundGroup group = SoundGroup::Other;
  // Heard from where its object stands, relative to the camera: left or right, near or far.
  bool spatial = false;

  void play();
  void pause();
  void unpause();
  void stop();
  void set_clip(const AudioClip& c) { clip = c; }
  ~SoundSource() override;
  bool is_playing() const { return playing_; }
  float time() const { return time_; }
  void on_enabled_changed() override;
  void advance(double dt);
  // Bumped on play, stop and pause, so a sound back end can follow.
  unsigned change_count() const { return changes_; }

 private:
  bool playing_ = false;
  bool paused_ = false;
  float time_ = 0.0f;
  unsigned changes_ = 0;
  void set_playing(bool on);
};

// Advances every playing source in real time and holds the master and group volumes.
class AudioSystem : public EngineSystem {
 public:
  float master_volume = 1.0f;
  float music_volume = 1.0f;
  float engine_volume = 1.0f;
  float effects_volume = 1.0f;
  // A group's volume; sources of no group are under the master volume only.
  float group_volume(SoundGroup g) const;
  void frame(double game_dt, double real_dt) override;
  const std::vector<SoundSource*>& playing() const { return playing_; }

 private:
  friend class SoundSource;
  std::vector<SoundSource*> playing_;  // in the order they started
};

AudioSystem& audio();

}  // namespace hl

// The sound of a truck: its engine's note and the brakes, tyres, knocks, beeper, horn and coupling.
#pragma once

#include <array>
#include <cstdint>

#include "platform/audio/audio.h"
#include "platform/physics/physics_system.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/vehicle/engine_note.h"

namespace hl {

class VehicleController;

// On a truck's root object, beside its VehicleController. It makes its own sound sources on
// that object, all heard from where the truck stands: the engine's three layers (group Engine)
// and the effects (group Effects). The engine sounds while the engine runs, and the truck falls
// silent while the game-time scale is 0. Other sounds playing (a film's, a mission's), music
// aside, duck the engine.
class TruckSound : public Behaviour, public StepHandler {
  HL_CLASS(TruckSound, Behaviour)
 public:
  AudioClip idle, mid, high;  // the engine's layers, recorded at EngineNote::kLayerRpm
  AudioClip beeper;           // loops while reversing
  AudioClip horn;             // while the horn action is held
  AudioClip hiss;             // air let out as the brake is released after a stop
  AudioClip squeal;           // loops under hard braking at speed
  AudioClip scrub;            // loops while the tyres slide
  AudioClip knock;            // a hit of a rail, wall or kerb, louder the harder
  AudioClip clunk;            // a trailer locking on
  float volume = 1.0f;

  // The hits heard so far, for the console and tests.
  std::uint64_t hit_count() const { return hits_; }
  const EngineNote& note() const { return note_; }

  void start() override;
  void late_update() override;
  void before_step(float dt) override;
  void after_step(float dt) override;
  void body_placed(RigidBody& body) override;

 private:
  enum Slot { Idle, Mid, High, Beeper, Horn, Hiss, Squeal, Scrub, Knock, Clunk, kSlots };

  SoundSource* source(Slot s) const { return sources_[s].get(); }
  bool owns(const SoundSource* s) const;
  void hold(bool paused);
  // Keeps a loop going at `gain`, stopping it at 0.
  void loop_at(Slot s, float gain);
  void fire(Slot s, float gain);
  void play_engine(const VehicleController& v, float dt);
  void play_effects(const VehicleController& v, float dt);
  float duck_target() const;

  std::array<Ref<SoundSource>, kSlots> sources_;
  EngineNote note_;
  bool settled_ = false;
  bool paused_ = false;
  float engine_fade_ = 0.0f;  // the engine's layers fade in and out over a few hundredths of a second
  float duck_ = 1.0f;
  float braked_at_stop_ = 0.0f;  // seconds the brake has been held at a standstill
  bool had_trailer_ = false;
  float age_ = 0.0f;
  // Hit detection: the velocity before each physics step, and the largest impulse of a hit since the last frame.
  glm::vec3 step_velocity_{0.0f};
  bool step_measured_ = false;
  float hit_impulse_ = 0.0f;
  std::uint64_t hits_ = 0;
};

}  // namespace hl

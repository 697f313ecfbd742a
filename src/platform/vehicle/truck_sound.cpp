/*
 * Turns the state of the truck's controller and rigid body into volumes, pitches and one-shot
 * sounds on sources that start() adds to the same object. Once a frame late_update deals with
 * pausing, then sets the engine layers, then the effects. Between frames the physics hooks compare
 * the body's velocity before and after a step and leave the strongest impulse in hit_impulse_,
 * which the next play_effects turns into a knock and clears.
 */
#include "platform/vehicle/truck_sound.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/object.h"
#include "platform/vehicle/vehicle_controller.h"

namespace hl {

namespace {

constexpr float kEngineFade = 0.06f;  // seconds
// The share of its gain the engine keeps while another sound ducks it.
constexpr float kDuckedEngine = 0.35f;
// Share of the remaining gap closed per second: at 60 frames a second, a tenth of it each frame.
constexpr float kDuckRate = 6.0f;
// Below this the truck stands; a brake held this long there lets out air when released.
constexpr float kStandstill = 1.0f;  // km/h
constexpr float kHeldAtStop = 0.3f;  // seconds
// Hard braking squeals from a share of full braking, at speed.
constexpr float kSquealBraking = 0.5f;
constexpr float kSquealSpeed = 10.0f;  // km/h
constexpr float kScrubSlip = 0.25f;
constexpr float kScrubSpeed = 5.0f;  // km/h
// The wheels' own forces change a truck's speed by a few centimetres a second in one step; a
// change of horizontal velocity beyond this in one step is something struck.
constexpr float kHitVelocity = 0.4f;  // m/s
// The impulse of a hit that knocks at full volume, and the quietest knock that is still heard.
constexpr float kLoudHit = 12000.0f;  // newton seconds
constexpr float kQuietestKnock = 0.2f;
// A trailer coupled as the scene sets up makes no clunk.
constexpr float kSettleTime = 0.5f;  // seconds

// Closes a share of the remaining gap, so the change starts quickly and eases out. From 1 towards
// 0.35 at rate 6, a step of 0.05 s gives 0.805. The min makes a long frame land on the target
// instead of passing it.
float approach_duck(float value, float target, float rate, float dt) {
  return value + (target - value) * std::min(1.0f, rate * dt);
}

EngineInput engine_input(const VehicleController& v) {
  EngineInput in;
  in.running = v.engine_running;
  in.selector = v.gear == Gear::Reverse   ? EngineInput::Selector::Reverse
                : v.gear == Gear::Neutral ? EngineInput::Selector::Neutral
                                          : EngineInput::Selector::Forward;
  in.speed = v.forward_speed();
  // The pull is negative backwards; the selector already carries the direction, so only the
  // strength goes in.
  in.pull = std::fabs(v.pull());
  in.top_speed = v.top_speed;
  // The same limit before_step in the controller uses for pulling backwards.
  in.reverse_speed = std::min(v.top_speed, v.reverse_speed);
  return in;
}

}  // namespace

HL_DECLARE(TruckSound) {
  return hl::declare<TruckSound>("TruckSound")
      .field("idle", &TruckSound::idle)
      .field("mid", &TruckSound::mid)
      .field("high", &TruckSound::high)
      .field("beeper", &TruckSound::beeper)
      .field("horn", &TruckSound::horn)
      .field("hiss", &TruckSound::hiss)
      .field("squeal", &TruckSound::squeal)
      .field("scrub", &TruckSound::scrub)
      .field("knock", &TruckSound::knock)
      .field("clunk", &TruckSound::clunk)
      .field("volume", &TruckSound::volume)
      .prop("trucksound.rpm", PropShape::number(), [](TruckSound& t) { return detail::format_float(t.note().rpm()); })
      .prop("trucksound.gear", PropShape::number(), [](TruckSound& t) { return std::to_string(t.note().gear()); })
      .prop("trucksound.hits", PropShape::number(), [](TruckSound& t) { return std::to_string(t.hit_count()); });
}

void TruckSound::start() {
  // Position in this table is the Slot value, so the rows must keep the order of the enum; the
  // flag says whether the clip loops.
  const std::array<std::pair<const AudioClip*, bool>, kSlots> clips{{{&idle, true},
                                                                     {&mid, true},
                                                                     {&high, true},
                                                                     {&beeper, true},
                                                                     {&horn, false},
                                                                     {&hiss, false},
                                                                     {&squeal, true},
                                                                     {&scrub, true},
                                                                     {&knock, false},
                                                                     {&clunk, false}}};
  for (int i = 0; i < kSlots; ++i) {
    SoundSource& s = scene_object().add<SoundSource>();
    s.clip = *clips[i].first;
    s.loop = clips[i].second;
    // Relies on Idle, Mid and High being the first three slots.
    s.group = i <= High ? SoundGroup::Engine : SoundGroup::Effects;
    s.spatial = true;
    sources_[i] = Ref<SoundSource>(&s);
  }
}

bool TruckSound::owns(const SoundSource* s) const {
  return std::any_of(sources_.begin(), sources_.end(), [&](const Ref<SoundSource>& r) { return r.get() == s; });
}

void TruckSound::hold(bool paused) {
  paused_ = paused;
  for (auto& r : sources_)
    if (SoundSource* s = r.get()) paused ? s->pause() : s->unpause();
}

// Called every frame, so it starts a loop only when it is not already playing and otherwise just
// updates the volume. The stop depends on gain alone: with the component's volume at 0, a loop
// with a positive gain keeps running silently.
void TruckSound::loop_at(Slot slot, float gain) {
  SoundSource* s = source(slot);
  if (!s) return;
  s->volume = std::clamp(gain * volume, 0.0f, 1.0f);
  if (gain <= 0.0f) {
    if (s->is_playing()) s->stop();
  } else if (!s->is_playing()) {
    s->play();
  }
}

void TruckSound::fire(Slot slot, float gain) {
  if (SoundSource* s = source(slot)) {
    s->volume = std::clamp(gain * volume, 0.0f, 1.0f);
    s->play();
  }
}

// One audible sound is enough to duck. Effects on an object that has a TruckSound do not count, so
// another truck's beeper leaves this engine at full gain.
float TruckSound::duck_target() const {
  for (const SoundSource* s : audio().playing())
    if (s->group != SoundGroup::Music && s->group != SoundGroup::Engine && !owns(s) && !s->mute && s->volume > 0.0f &&
        (s->group != SoundGroup::Effects || !s->scene_object().get<TruckSound>()))
      return kDuckedEngine;
  return 1.0f;
}

void TruckSound::late_update() {
  auto* v = scene_object().get<VehicleController>();
  if (!v) return;
  const Clock& clock = engine().clock;
  // The truck stands still with the game: nothing of it sounds, and it goes on where it was.
  const bool paused = clock.scale() <= 0.0;
  // Acts on the change only. The return below also keeps age_, the fades and the brake timer from
  // advancing during a pause.
  if (paused != paused_) hold(paused);
  if (paused) return;
  const float dt = static_cast<float>(clock.delta_time());
  age_ += dt;
  play_engine(*v, dt);
  play_effects(*v, dt);
}

void TruckSound::play_engine(const VehicleController& v, float dt) {
  const EngineInput in = engine_input(v);
  // On the first frame the note and the fade jump to the current state, so an engine already
  // running when the scene starts does not fade in.
  if (!settled_) {
    note_.settle(in);
    engine_fade_ = in.running ? 1.0f : 0.0f;
    settled_ = true;
  } else {
    note_.update(in, dt);
  }
  // A linear fade: a frame of 0.015 s moves it by a quarter, so four such frames take it from
  // silence to full.
  engine_fade_ = std::clamp(engine_fade_ + (in.running ? dt : -dt) / kEngineFade, 0.0f, 1.0f);
  duck_ = approach_duck(duck_, duck_target(), kDuckRate, dt);
  const auto layers = EngineNote::layers_at(note_.rpm(), note_.load());
  for (int i = 0; i < 3; ++i) {
    const Slot slot = static_cast<Slot>(Idle + i);
    if (SoundSource* s = source(slot)) s->pitch = layers[static_cast<std::size_t>(i)].pitch;
    // Once the fade reaches 0 the gain is 0 too, and loop_at stops the layer.
    loop_at(slot, engine_fade_ > 0.0f ? layers[static_cast<std::size_t>(i)].gain * engine_fade_ * duck_ : 0.0f);
  }
}

void TruckSound::play_effects(const VehicleController& v, float dt) {
  const bool driven = v.active_and_enabled() && VehicleController::player() == &v;
  const Input& in = input();
  const float speed = std::fabs(v.forward_speed());

  // The beeper follows the driver's choice to back up, not a roll or a bounce backwards.
  const bool reversing = v.engine_running && (v.gear == Gear::Reverse || v.pull() < 0.0f);
  loop_at(Beeper, reversing ? 0.7f : 0.0f);

  SoundSource* horn_source = source(Horn);
  if (horn_source) {
    // The horn clip does not loop; held past its end, it is fired again here on the next frame,
    // and letting go cuts it short.
    const bool held = driven && in.key("horn");
    if (held && !horn_source->is_playing())
      fire(Horn, 1.0f);
    else if (!held && horn_source->is_playing())
      horn_source->stop();
  }

  const bool pedal = driven && (in.throttle < 0.0f || in.handbrake);
  if (pedal && speed < kStandstill) {
    braked_at_stop_ += dt;
  } else {
    // Lets out air only when the pedal is released: 0.5 s of holding gives a hiss, 0.2 s does not.
    // Moving off with the pedal still down clears the timer silently.
    if (!pedal && braked_at_stop_ >= kHeldAtStop) fire(Hiss, 0.8f);
    braked_at_stop_ = 0.0f;
  }

  // Two ramps multiplied: braking from half to full, speed from 10 to 40 km/h. Braking 0.75 at 25
  // km/h gives 0.5 * 0.5 = 0.25, played at 0.15.
  const float squeal_gain = std::clamp((v.braking() - kSquealBraking) / (1.0f - kSquealBraking), 0.0f, 1.0f) *
                            std::clamp((speed - kSquealSpeed) / 30.0f, 0.0f, 1.0f);
  loop_at(Squeal, 0.6f * squeal_gain);

  // The same shape for sliding: slip from 0.25 to 0.75, speed from 5 to 25 km/h.
  const float scrub_gain =
      std::clamp((v.slip() - kScrubSlip) / 0.5f, 0.0f, 1.0f) * std::clamp((speed - kScrubSpeed) / 20.0f, 0.0f, 1.0f);
  loop_at(Scrub, 0.8f * scrub_gain);

  // Several physics steps may fall in one frame; they make one knock and one count, at the
  // strongest impulse. 6000 plays at 0.5, while 1200 would be 0.1 and is raised to 0.2.
  if (hit_impulse_ > 0.0f) {
    ++hits_;
    fire(Knock, std::max(kQuietestKnock, std::min(1.0f, hit_impulse_ / kLoudHit)));
    hit_impulse_ = 0.0f;
  }

  const bool has_trailer = v.trailer() != nullptr;
  if (has_trailer && !had_trailer_ && age_ > kSettleTime) fire(Clunk, 1.0f);
  // Updated during the settling time as well, so a trailer coupled then is noted silently and does
  // not clunk later.
  had_trailer_ = has_trailer;
}

void TruckSound::before_step(float) {
  auto* b = scene_object().get<RigidBody>();
  // Tells after_step whether step_velocity_ belongs to this step; a missing, unsimulated or
  // kinematic body gives no measurement.
  step_measured_ = b && b->simulated() && !b->kinematic;
  if (step_measured_) step_velocity_ = b->velocity();
}

void TruckSound::after_step(float) {
  auto* b = scene_object().get<RigidBody>();
  if (!step_measured_ || !b || !b->simulated() || b->kinematic) return;
  glm::vec3 change = b->velocity() - step_velocity_;
  // Vertical change is dropped, so bumps and landings do not count as hits.
  change.y = 0.0f;
  const float dv = glm::length(change);
  // Impulse is mass times velocity change: 8000 kg losing 0.5 m/s gives 4000 newton seconds.
  if (dv > kHitVelocity) hit_impulse_ = std::max(hit_impulse_, b->mass * dv);
}

// Voids the running measurement, so a velocity change that comes with a placement is not heard as
// a hit.
void TruckSound::body_placed(RigidBody&) { step_measured_ = false; }

}  // namespace hl

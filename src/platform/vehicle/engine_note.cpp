#include "platform/vehicle/engine_note.h"

#include <algorithm>
#include <cmath>

namespace hl {

namespace {

// The engine follows its target speed quickly, but not at once: a change up is heard as a drop.
constexpr float kRpmRate = 9.0f;
constexpr float kLoadRate = 7.0f;
// Coasting the engine is quieter than pulling; revving up it is louder.
constexpr float kCoastLoudness = 0.35f;
constexpr float kLoadLoudness = 0.45f;
constexpr float kRevLoudness = 0.2f;

float approach(float value, float target, float rate, float dt) {
  return value + (target - value) * std::min(1.0f, rate * dt);
}

}  // namespace

float EngineNote::gear_share(int gear) {
  static constexpr std::array<float, kGears> share{0.13f, 0.24f, 0.37f, 0.53f, 0.74f, 1.0f};
  return share[static_cast<std::size_t>(std::clamp(gear, 1, kGears) - 1)];
}

void EngineNote::pick_gear(const EngineInput& in) {
  using S = EngineInput::Selector;
  if (in.selector == S::Neutral) {
    gear_ = 0;
    return;
  }
  if (in.selector == S::Reverse || in.speed < -0.5f) {
    gear_ = -1;
    return;
  }
  if (gear_ < 1) gear_ = 1;
  const float v = std::max(0.0f, in.speed);
  auto road_rpm = [&](int g) { return v / std::max(1.0f, in.top_speed * gear_share(g)) * kMaxRpm; };
  while (gear_ < kGears && road_rpm(gear_) > kShiftUpRpm) ++gear_;
  while (gear_ > 1 && road_rpm(gear_) < kShiftDownRpm) --gear_;
}

float EngineNote::target_rpm(const EngineInput& in) const {
  const float pull = std::clamp(in.pull, 0.0f, 1.0f);
  if (gear_ == 0) return kIdleRpm + pull * (kMaxRpm - kIdleRpm);
  const float reach = gear_ < 0 ? in.reverse_speed : in.top_speed * gear_share(gear_);
  const float road = std::fabs(in.speed) / std::max(1.0f, reach) * kMaxRpm;
  // Only the lowest gears move off from a standstill, on a slipping clutch.
  const float clutch = gear_ == 1 || gear_ < 0 ? kIdleRpm + pull * (kLaunchRpm - kIdleRpm) : kIdleRpm;
  return std::clamp(std::max(road, clutch), kIdleRpm, kMaxRpm);
}

void EngineNote::update(const EngineInput& in, float dt) {
  running_ = in.running;
  pick_gear(in);
  rpm_ = approach(rpm_, running_ ? target_rpm(in) : kIdleRpm, kRpmRate, dt);
  load_ = approach(load_, running_ ? std::clamp(in.pull, 0.0f, 1.0f) : 0.0f, kLoadRate, dt);
}

void EngineNote::settle(const EngineInput& in) {
  running_ = in.running;
  gear_ = 1;
  pick_gear(in);
  rpm_ = running_ ? target_rpm(in) : kIdleRpm;
  load_ = running_ ? std::clamp(in.pull, 0.0f, 1.0f) : 0.0f;
}

std::array<LayerMix, 3> EngineNote::layers() const {
  if (!running_) return {};
  return layers_at(rpm_, load_);
}

std::array<LayerMix, 3> EngineNote::layers_at(float rpm, float load) {
  std::array<LayerMix, 3> out{};
  for (std::size_t i = 0; i < out.size(); ++i) out[i].pitch = rpm / kLayerRpm[i];
  // Equal-power cross-fade between the two layers recorded either side of the engine speed,
  // so the note's loudness holds while its colour moves from one to the next.
  const float r = std::clamp(rpm, kLayerRpm.front(), kLayerRpm.back());
  std::size_t lo = r < kLayerRpm[1] ? 0 : 1;
  float t = (r - kLayerRpm[lo]) / (kLayerRpm[lo + 1] - kLayerRpm[lo]);
  const float loudness = kCoastLoudness + kLoadLoudness * std::clamp(load, 0.0f, 1.0f) +
                         kRevLoudness * std::clamp((rpm - kIdleRpm) / (kMaxRpm - kIdleRpm), 0.0f, 1.0f);
  constexpr float kQuarterTurn = 1.5707963f;
  out[lo].gain = std::cos(t * kQuarterTurn) * loudness;
  out[lo + 1].gain = std::sin(t * kQuarterTurn) * loudness;
  return out;
}

}  // namespace hl

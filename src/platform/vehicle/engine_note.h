// The engine's note: engine speed, gear and load from the truck's motion, and the looping layers' mix.
#pragma once

#include <array>

namespace hl {

// What the note follows of the truck, once a frame.
struct EngineInput {
  bool running = false;
  // The drive selector: forward, neutral or reverse (the gearbox picks the forward gears).
  enum class Selector { Forward, Neutral, Reverse } selector = Selector::Forward;
  float speed = 0.0f;           // km/h along the heading, negative backwards
  float pull = 0.0f;            // share of the engine's full pull asked for, 0..1
  float top_speed = 90.0f;      // km/h the top gear reaches at the engine's highest speed
  float reverse_speed = 25.0f;  // km/h reverse reaches there
};

// One layer's share of the note: how loud and how much faster than recorded it plays.
struct LayerMix {
  float gain = 0.0f;
  float pitch = 1.0f;
};

// An automatic gearbox behind a diesel: the engine speed follows the road speed through the
// gear, the box changes up near the top of the engine's range and down near its bottom, and
// at a standstill the clutch slips, so the engine idles and revs with the throttle.
class EngineNote {
 public:
  static constexpr float kIdleRpm = 650.0f;
  static constexpr float kMaxRpm = 2100.0f;
  static constexpr float kShiftUpRpm = 1850.0f;
  static constexpr float kShiftDownRpm = 1000.0f;
  // What a slipping clutch lets the engine rev to at full throttle in first gear or reverse.
  static constexpr float kLaunchRpm = 1300.0f;
  static constexpr int kGears = 6;
  // The engine speed each layer was recorded at, lowest first.
  static constexpr std::array<float, 3> kLayerRpm{650.0f, 1250.0f, 1900.0f};

  // Each gear's share of the top speed at the engine's highest speed.
  static float gear_share(int gear);

  void update(const EngineInput& in, float dt);
  // Straight to the state the input asks for, as when the truck first appears.
  void settle(const EngineInput& in);

  float rpm() const { return rpm_; }
  // 1..kGears forward, 0 in neutral, -1 in reverse.
  int gear() const { return gear_; }
  float load() const { return load_; }
  bool running() const { return running_; }

  // The layers' gains and rates for the engine as it is now; all silent when it is stopped.
  std::array<LayerMix, 3> layers() const;
  // The mix for a given engine speed and load.
  static std::array<LayerMix, 3> layers_at(float rpm, float load);
  // The engine speed the gear and the road speed ask for, and the gear the box picks.
  float target_rpm(const EngineInput& in) const;

 private:
  void pick_gear(const EngineInput& in);

  float rpm_ = kIdleRpm;
  float load_ = 0.0f;
  int gear_ = 1;
  bool running_ = false;
};

}  // namespace hl

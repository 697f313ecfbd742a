// The engine clock: frame time, game time, real time, game-time scale and frame count.
#pragma once

#include <cstdint>

namespace hl {

class Clock {
 public:
  // Starts a frame of `real_dt` seconds: game time advances by real_dt times the scale.
  void begin_frame(double real_dt) {
    real_dt_ = real_dt;
    game_dt_ = real_dt * scale_;
    real_time_ += real_dt;
    game_time_ += game_dt_;
    ++frame_;
  }
  double delta_time() const { return game_dt_; }  // game time of the current frame
  double real_delta_time() const { return real_dt_; }
  double game_time() const { return game_time_; }
  double real_time() const { return real_time_; }
  double scale() const { return scale_; }
  void set_scale(double s) { scale_ = s < 0 ? 0 : s; }
  std::uint64_t frame() const { return frame_; }

 private:
  double scale_ = 1.0;
  double real_dt_ = 0.0;
  double game_dt_ = 0.0;
  double real_time_ = 0.0;
  double game_time_ = 0.0;
  std::uint64_t frame_ = 0;
};

}  // namespace hl

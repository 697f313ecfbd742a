// The level's countdown with its display, the level number, and the hit and level-coin
// counters the driving display shows.
#pragma once

#include <string>

#include "platform/scene/component.h"
#include "platform/time/sequence.h"

namespace hl {
class Text;
}

namespace haulage {

// Whole minutes and seconds, as the complete panel shows a time: 65.8 as "01:05".
std::string minutes_seconds(double seconds);

}  // namespace haulage

class TimerTest : public hl::Behaviour {
  HL_CLASS(TimerTest, hl::Behaviour)
 public:
  static hl::Ref<TimerTest> Instance;

  hl::Ref<hl::Text> levelTime;
  hl::Ref<hl::Text> levelNo;
  int hitCounter = 0;
  hl::Ref<hl::Text> HitCounttext;
  int levelcoin = 0;
  hl::Ref<hl::Text> levelcointext;
  std::string str;
  double timer = 0.0;
  float timerMinuts = 0.0f;
  float timerSeconds = 0.0f;
  bool TimerStart = false;

  void awake() override;
  void on_enable() override;
  void start() override;
  void update() override;
  // How long the level took, as minutes and seconds ("01:05"): the game time from the
  // countdown's first running frame to its last, so the films between count and pauses and the
  // closing scene after the finish stopped the clock do not.
  std::string time_taken() const;
  // The same span in seconds.
  double seconds_taken() const;
  // Game seconds since the countdown's first running frame began, while it has begun; a run's
  // recording and its ghost keep this time.
  bool begun() const { return started_at_ >= 0.0; }
  double elapsed() const;

  void LevelsTimer();
  hl::Task loadFail();

 private:
  bool isTimer = false;
  double started_at_ = -1.0;  // game time at the start of the countdown's first running frame
  double last_running_at_ = 0.0;
};

/*
 * Runs the level's countdown, shows it with the hit count, and fails the level when time runs out.
 * start takes the limit from the display's own text, after LevelsTimer has put the level table's
 * value there; update then counts down and rewrites that text as minutes and seconds. TimerStart
 * says whether time is running, while isTimer arms the failure so that it happens once. Apart from
 * the countdown, two clock readings tell other code how long the run has taken.
 */
#include "driving/timer_test.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/level_table.h"
#include "driving/game_play.h"
#include "menu/main_menu.h"
#include "platform/scene/context.h"
#include "platform/scene/errors.h"
#include "platform/time/clock.h"
#include "platform/ui/widgets.h"

hl::Ref<TimerTest> TimerTest::Instance;

HL_DECLARE(TimerTest) {
  return hl::declare<TimerTest>("TimerTest")
      .static_field("Instance", &TimerTest::Instance)
      .field("levelTime", &TimerTest::levelTime)
      .field("levelNo", &TimerTest::levelNo)
      .field("hitCounter", &TimerTest::hitCounter)
      .field("HitCounttext", &TimerTest::HitCounttext)
      .field("levelcoin", &TimerTest::levelcoin)
      .field("levelcointext", &TimerTest::levelcointext)
      .field("str", &TimerTest::str)
      .field("timer", &TimerTest::timer)
      .field("timerMinuts", &TimerTest::timerMinuts)
      .field("timerSeconds", &TimerTest::timerSeconds)
      .field("isTimer", &TimerTest::isTimer)
      .field("TimerStart", &TimerTest::TimerStart)
      .op("LevelsTimer", &TimerTest::LevelsTimer)
      .op("loadFail", &TimerTest::loadFail);
}

namespace {

constexpr double kFailPanelHold = 2.1;

// Two digits at least, with the sign in front: 7 as "07", -1 as "-01".
std::string two_digits(float value) {
  // The cast drops the fraction towards zero. Padding counts digits without the sign, since "-1"
  // is already two characters long and would otherwise stay unpadded.
  long n = static_cast<long>(value);
  std::string digits = std::to_string(std::labs(n));
  if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
  return (n < 0 ? "-" : "") + digits;
}

int whole_number(const std::string& text) {
  auto n = hl::detail::parse_int(text);
  if (!n) throw hl::ContentError("TimerTest.levelTime: the time limit \"" + text + "\" is not a whole number");
  return *n;
}

}  // namespace

void TimerTest::awake() { Instance = hl::Ref<TimerTest>(this); }

// Enabling the component again resumes the countdown where it stood; neither timer nor started_at_
// is reset.
void TimerTest::on_enable() { TimerStart = true; }

void TimerTest::start() {
  // The order matters: the table's limit has to be in the text before it is parsed, and the parse
  // has to come before update replaces the plain number with a display such as 01:15.
  LevelsTimer();
  str = levelTime->text;
  timer = whole_number(str);
  isTimer = true;
  hitCounter = 3;
  levelNo->set_text(" " + std::to_string(MainMenu::levelNo));
  levelcoin = 0;
  levelcointext->set_text(" " + std::to_string(levelcoin));
}

namespace haulage {

// Fractions are dropped and negative times count as zero: 75.9 gives "01:15". Minutes do not roll
// over into hours, so 3600 gives "60:00".
std::string minutes_seconds(double seconds) {
  const long whole = static_cast<long>(std::max(seconds, 0.0));
  return two_digits(static_cast<float>(whole / 60)) + ":" + two_digits(static_cast<float>(whole % 60));
}

}  // namespace haulage

// A level number outside the table keeps the text the scene gave the display.
void TimerTest::LevelsTimer() {
  if (const haulage::LevelRow* row = haulage::level_row(MainMenu::levelNo))
    levelTime->set_text(std::to_string(row->limit));
}

void TimerTest::update() {
  if (TimerStart) {
    const hl::Clock& clock = context().clock;
    // The first running frame's delta is taken off timer too, so the start is put at that frame's
    // beginning: at game time 10.02 with a delta of 0.02 it is 10.00. A negative started_at_ means
    // not started.
    if (started_at_ < 0.0) started_at_ = clock.game_time() - clock.delta_time();
    last_running_at_ = clock.game_time();
    timer -= clock.delta_time();
    // The frame that runs out ends a little below zero: the display stops at 00:00.
    const double shown = std::max(timer, 0.0);
    timerMinuts = static_cast<float>(std::floor(shown / 60.0));
    timerSeconds = static_cast<float>(std::floor(std::fmod(shown, 60.0)));
    levelTime->set_text(two_digits(timerMinuts) + ":" + two_digits(timerSeconds));
  }
  if (timer <= 0.0 && isTimer) {
    // Cleared before the sequence starts, because timer stays at or below zero and the next frame
    // would start another.
    isTimer = false;
    start_sequence(loadFail());
  }
  if (hitCounter <= 0)
    HitCounttext->set_text("0");
  else if (hitCounter <= 2)
    HitCounttext->set_text(std::to_string(hitCounter));
  else
    HitCounttext->set_text(" " + std::to_string(hitCounter));
}

// Holds still once TimerStart is off, because last_running_at_ is no longer updated; this is the
// time of the run itself.
double TimerTest::seconds_taken() const {
  return started_at_ < 0.0 ? 0.0 : std::max(0.0, last_running_at_ - started_at_);
}

// Keeps growing with game time after the countdown stops, unlike seconds_taken. GhostRun plays the
// ghost by it.
double TimerTest::elapsed() const { return started_at_ < 0.0 ? 0.0 : context().clock.game_time() - started_at_; }

std::string TimerTest::time_taken() const { return haulage::minutes_seconds(seconds_taken()); }

hl::Task TimerTest::loadFail() {
  // Game time is stopped before LevelFail is called.
  context().clock.set_scale(0.0);
  GamePlay::Instance->LevelFail();
  co_await hl::game_seconds(kFailPanelHold);
}

// The desktop provider's cards: which tip a slot shows on which screen, and when a full-screen
// card may interrupt play.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace hl {

struct CardSettings {
  // A full-screen card never comes in a session's first minutes, and then at most once a while.
  double first_interstitial_seconds = 300.0;
  double interstitial_every_seconds = 180.0;
  // The store key whose value 1 turns the cards off; the game names it.
  std::string off_key;
  // Tip lists by screen, from "Scene/slot/context" to a plain "slot" (`AdService` says which
  // lists a slot reads, most specific first).
  std::map<std::string, std::vector<std::string>> tips;
};

// Answers whether a full-screen card may show now, `now` counting the session's real seconds.
class InterstitialCap {
 public:
  explicit InterstitialCap(const CardSettings& settings) : settings_(settings) {}
  // True, and counts it as shown, when a card may show now.
  bool take(double now);
  int shown() const { return shown_; }

 private:
  const CardSettings& settings_;
  int shown_ = 0;
  double last_ = 0.0;
};

// Deals the tips of each screen in turn, so a screen seen again shows the next one.
class TipDeck {
 public:
  explicit TipDeck(const CardSettings& settings) : settings_(settings) {}
  // The next tip for the most specific list that has one; empty when none does. Words in
  // braces name an action and become the key it is on ("{camera}" gives "C").
  std::string next(const std::vector<std::string>& screens, const std::function<std::string(const std::string&)>& key);

 private:
  const CardSettings& settings_;
  std::map<std::string, std::size_t> dealt_;
};

// "{throttle}" and the like replaced by the key the action is on; an unknown action keeps its
// braces so a typo in the tips shows on screen.
std::string fill_keys(const std::string& text, const std::function<std::string(const std::string&)>& key);

}  // namespace hl

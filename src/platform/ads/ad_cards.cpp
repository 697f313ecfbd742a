/*
 * Keeps the counts behind the cards: one session-wide count and time for full-screen cards, and a
 * separate position for each screen's tips, whose braced words are filled as they are dealt.
 */
#include "platform/ads/ad_cards.h"

namespace hl {

bool InterstitialCap::take(double now) {
  if (now < settings_.first_interstitial_seconds) return false;
  // With the defaults, a card taken at 320 blocks the next until 500. The first card skips this
  // test, as last_ means nothing yet.
  if (shown_ > 0 && now - last_ < settings_.interstitial_every_seconds) return false;
  ++shown_;
  last_ = now;
  return true;
}

std::string TipDeck::next(const std::vector<std::string>& screens,
                          const std::function<std::string(const std::string&)>& key) {
  for (const std::string& screen : screens) {
    auto it = settings_.tips.find(screen);
    if (it == settings_.tips.end() || it->second.empty()) continue;
    std::size_t& dealt = dealt_[screen];
    // The count only grows and the remainder wraps it: with three tips, the fourth deal gives the
    // first again.
    const std::string& tip = it->second[dealt % it->second.size()];
    ++dealt;
    return fill_keys(tip, key);
  }
  return {};
}

std::string fill_keys(const std::string& text, const std::function<std::string(const std::string&)>& key) {
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t open = text.find('{', at);
    std::size_t close = open == std::string::npos ? std::string::npos : text.find('}', open);
    // A brace that is never closed is copied as plain text with everything after it.
    if (close == std::string::npos) {
      out += text.substr(at);
      break;
    }
    out += text.substr(at, open - at);
    std::string name = text.substr(open + 1, close - open - 1);
    std::string label = key ? key(name) : std::string();
    out += label.empty() ? text.substr(open, close - open + 1) : label;
    at = close + 1;
  }
  return out;
}

}  // namespace hl

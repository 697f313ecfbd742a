/*
 * Turns the "ads" object of settings.json into an AdSettings, checking it as it goes. The small
 * typed readers share find: an absent key gives a fallback, while a present key of the wrong type
 * or below its minimum ends in fail, which throws. load_ad_settings applies them section by
 * section, so the first bad value stops the load and no half-filled settings are returned.
 */
#include "platform/ads/ad_settings.h"

#include <nlohmann/json.hpp>

#include "platform/scene/errors.h"
#include "platform/scene/scene_manager.h"

namespace hl {

namespace {

constexpr const char* kFile = "settings.json";

// Callers pass the path below ads, so "units.rewarded" with "expected a text" reads
// "settings.json: ads.units.rewarded: expected a text". It does not return, so code after a check
// can rely on that check having held.
[[noreturn]] void fail(const std::string& key, const std::string& what) {
  throw ContentError(std::string(kFile) + ": ads." + key + ": " + what);
}

// Null means the key is absent. A key written with a JSON null is still found, and then fails the
// caller's type check instead of taking the fallback. The pointer leads into section and owns
// nothing.
const Json* find(const Json& section, const std::string& key) {
  auto it = section.find(key);
  return it == section.end() ? nullptr : &*it;
}

double number(const Json& section, const std::string& key, double fallback, double min, const std::string& where = "") {
  const Json* j = find(section, key);
  if (!j) return fallback;
  if (!j->is_number()) fail(where + key, "expected a number");
  double v = j->get<double>();
  if (v < min) fail(where + key, "must be at least " + std::to_string(static_cast<int>(min)));
  return v;
}

// An absent key and an empty text both come back empty, so a caller that needs a value has to test
// for empty itself.
std::string text(const Json& section, const std::string& key, const std::string& where) {
  const Json* j = find(section, key);
  if (!j) return {};
  if (!j->is_string()) fail(where + key, "expected a text");
  return j->get<std::string>();
}

glm::vec2 pair(const Json& section, const std::string& key, glm::vec2 fallback, const std::string& where) {
  const Json* j = find(section, key);
  if (!j) return fallback;
  if (!j->is_array() || j->size() != 2 || !(*j)[0].is_number() || !(*j)[1].is_number())
    fail(where + key, "expected an array of two numbers");
  return {(*j)[0].get<float>(), (*j)[1].get<float>()};
}

}  // namespace

AdSettings load_ad_settings() {
  // ads and the pointers found below lead into this document, so doc is held until the function
  // returns.
  auto doc = scenes().builder().document(kFile);
  auto it = doc->find("ads");
  if (it == doc->end() || !it->is_object()) throw ContentError(std::string(kFile) + ": needs an object 'ads'");
  const Json& ads = *it;
  AdSettings s;
  double countdown = number(ads, "countdown_seconds", 0, 0);
  // The number is read as a double so that 3.0 passes as 3, while 2.5 truncates to 2, differs and
  // is refused.
  if (countdown != static_cast<int>(countdown)) fail("countdown_seconds", "counts whole seconds");
  s.countdown_seconds = static_cast<int>(countdown);
  if (const Json* hold = find(ads, "hold_time_scale")) {
    if (!hold->is_boolean()) fail("hold_time_scale", "expected true or false");
    s.hold_time_scale = hold->get<bool>();
  }
  if (const Json* units = find(ads, "units")) {
    if (!units->is_object()) fail("units", "expected an object");
    s.interstitial_unit = text(*units, "interstitial", "units.");
    s.rewarded_unit = text(*units, "rewarded", "units.");
    s.rewarded_interstitial_unit = text(*units, "rewarded_interstitial", "units.");
  }
  if (const Json* banners = find(ads, "banners")) {
    if (!banners->is_array()) fail("banners", "expected an array");
    for (std::size_t i = 0; i < banners->size(); ++i) {
      const Json& b = (*banners)[i];
      // The trailing dot lets a key be appended directly, as in "banners[0].size"; the check on
      // the element itself cuts the dot off again.
      std::string where = "banners[" + std::to_string(i) + "].";
      if (!b.is_object()) fail(where.substr(0, where.size() - 1), "expected an object");
      BannerSlot slot;
      slot.unit = text(b, "unit", where);
      // The slot's own defaults serve as fallbacks, so a banner may leave out size or anchor.
      slot.size = pair(b, "size", slot.size, where);
      slot.anchor = pair(b, "anchor", slot.anchor, where);
      s.banners.push_back(std::move(slot));
    }
  }
  if (const Json* local = find(ads, "local")) {
    if (!local->is_object()) fail("local", "expected an object");
    s.local_interstitial_seconds = number(*local, "interstitial_seconds", s.local_interstitial_seconds, 0);
    s.local_rewarded_seconds = number(*local, "rewarded_seconds", s.local_rewarded_seconds, 0);
  }
  if (const Json* cards = find(ads, "cards")) {
    if (!cards->is_object()) fail("cards", "expected an object");
    s.cards.first_interstitial_seconds =
        number(*cards, "first_interstitial_seconds", s.cards.first_interstitial_seconds, 0, "cards.");
    s.cards.interstitial_every_seconds =
        number(*cards, "interstitial_every_seconds", s.cards.interstitial_every_seconds, 0, "cards.");
    s.cards.off_key = text(*cards, "off_key", "cards.");
    if (const Json* tips = find(*cards, "tips")) {
      if (!tips->is_object()) fail("cards.tips", "expected an object of tip lists");
      for (const auto& [screen, list] : tips->items()) {
        std::string where = "cards.tips." + screen;
        if (!list.is_array()) fail(where, "expected an array of texts");
        for (const Json& tip : list) {
          if (!tip.is_string()) fail(where, "expected an array of texts");
          // The screen's entry is created with its first tip, so an empty list in the file adds no
          // entry here.
          s.cards.tips[screen].push_back(tip.get<std::string>());
        }
      }
    }
  }
  s.removed_key = text(ads, "removed_key", "");
  // Catches a missing key as well as an empty one, since text returns empty for both.
  if (s.removed_key.empty()) fail("removed_key", "needs the store key that removes adverts");
  return s;
}

}  // namespace hl

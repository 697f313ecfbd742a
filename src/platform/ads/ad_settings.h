// The ad service's settings: the "ads" section of data/settings.json.
#pragma once

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/ads/ad_cards.h"

namespace hl {

struct BannerSlot {
  std::string unit;
  glm::vec2 size{640.0f, 100.0f};  // on the reference canvas
  glm::vec2 anchor{0.5f, 0.0f};
};

struct AdSettings {
  int countdown_seconds = 0;      // the rewarded overlay's countdown, in real time
  bool hold_time_scale = false;   // hold the game-time scale at 0 while it counts
  std::string interstitial_unit;  // empty: none configured
  std::string rewarded_unit;
  std::string rewarded_interstitial_unit;
  std::vector<BannerSlot> banners;          // banner slot n is element n
  double local_interstitial_seconds = 5.0;  // the desktop provider's panels
  double local_rewarded_seconds = 5.0;
  // The store key whose value 1 removes banners and interstitials; the game names it.
  std::string removed_key;
  CardSettings cards;
};

// Reads the section; raises ContentError naming the file and the key.
AdSettings load_ad_settings();

}  // namespace hl

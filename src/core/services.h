// The game's side of the advert and analytics boundary: the internet check, banner
// changes, analytics calls made only while online, and the web addresses of settings.json.
#pragma once

#include <string>
#include <string_view>

namespace haulage {

// Reachable through any network counts as online.
bool online();

// The banner slots, as settings.json's ads.banners lists them.
inline constexpr int kBannerHome = 0;  // the menu's home screens and driving
inline constexpr int kBannerPlaza = 1;
inline constexpr int kBannerPanel = 2;  // full-screen panels

// Hides every banner, then shows the one slot of the new screen.
void change_banner(int slot);

// Analytics calls: made only while online, dropped (not queued) otherwise.
void log_event(const std::string& name);
void log_event(const std::string& name, const std::string& parameter, const std::string& value);

// An address of the "web" section of settings.json ("store_page", "privacy_policy", ...);
// raises ContentError when it is missing.
std::string web_address(std::string_view name);

}  // namespace haulage

/*
 * Joins the game to the advert, analytics and settings services. Both log_event overloads ask
 * online() at the moment of the call, so an event's fate depends on the connection just then.
 */
#include "core/services.h"

#include <nlohmann/json.hpp>

#include "platform/ads/ad_service.h"
#include "platform/ads/analytics.h"
#include "platform/device/device.h"
#include "platform/scene/errors.h"
#include "platform/scene/scene_manager.h"

namespace haulage {

bool online() { return hl::device().internet_reachable; }

void change_banner(int slot) {
  hl::AdService::Instance->hide_all_banners();
  hl::AdService::Instance->show_banner(slot);
}

void log_event(const std::string& name) {
  if (online()) hl::AnalyticsService::Instance->log_event(name);
}

void log_event(const std::string& name, const std::string& parameter, const std::string& value) {
  if (online()) hl::AnalyticsService::Instance->log_event(name, parameter, value);
}

std::string web_address(std::string_view name) {
  auto doc = hl::scenes().builder().document("settings.json");
  // A missing section, a section that is not an object, a missing name and a value that is not
  // text all fall through to the throw.
  auto web = doc->find("web");
  if (web != doc->end() && web->is_object())
    if (auto it = web->find(name); it != web->end() && it->is_string()) return it->get<std::string>();
  throw hl::ContentError("settings.json: web." + std::string(name) + ": needs a text address");
}

}  // namespace haulage

/*
 * Registers five components by name, with the fields and operations listed for each, and decides
 * when analytics starts. Only AnalyticsStartup has behaviour here: its start() covers platforms
 * other than the iPhone, and its four tracking operations cover the rest, all making the same call
 * whatever the answer was.
 */
#include "core/ad_hooks.h"

#include "platform/ads/analytics.h"
#include "platform/device/device.h"
#include "platform/scene/context.h"

HL_DECLARE(AnalyticsStartup) {
  return hl::declare<AnalyticsStartup>("AnalyticsStartup")
      .op("OnTrackingNotDetermined", &AnalyticsStartup::OnTrackingNotDetermined)
      .op("OnTrackingRestricted", &AnalyticsStartup::OnTrackingRestricted)
      .op("OnTrackingDenied", &AnalyticsStartup::OnTrackingDenied)
      .op("OnTrackingAuthorized", &AnalyticsStartup::OnTrackingAuthorized);
}

HL_DECLARE(LoadAds) { return hl::declare<LoadAds>("LoadAds"); }
HL_DECLARE(AttPermissionRequest) { return hl::declare<AttPermissionRequest>("AttPermissionRequest"); }
HL_DECLARE(MediationSwitch) {
  return hl::declare<MediationSwitch>("MediationSwitch")
      .field("RemoteConfig", &MediationSwitch::RemoteConfig)
      .field("Enabled", &MediationSwitch::Enabled);
}
HL_DECLARE(RevenueTracking) {
  return hl::declare<RevenueTracking>("RevenueTracking")
      .field("AppId", &RevenueTracking::AppId)
      .field("AppKey", &RevenueTracking::AppKey);
}

// The platform is matched against the exact string "iphone". The four operations below make no
// such test, so calling one on another platform starts analytics from there too.
void AnalyticsStartup::start() {
  if (context().device.platform != "iphone") hl::AnalyticsService::Instance->start_analytics();
}

void AnalyticsStartup::OnTrackingNotDetermined() { hl::AnalyticsService::Instance->start_analytics(); }
void AnalyticsStartup::OnTrackingRestricted() { hl::AnalyticsService::Instance->start_analytics(); }
void AnalyticsStartup::OnTrackingDenied() { hl::AnalyticsService::Instance->start_analytics(); }
void AnalyticsStartup::OnTrackingAuthorized() { hl::AnalyticsService::Instance->start_analytics(); }

#include "core/ad_hooks.h"

#include "core/keys.h"
#include "platform/ads/analytics.h"
#include "platform/device/device.h"
#include "platform/scene/errors.h"
#include "platform/scene/object.h"

hl::Ref<Adscallingmm> Adscallingmm::instance;

HL_DECLARE(Adscallingmm) {
  return hl::declare<Adscallingmm>("Adscallingmm")
      .static_field("instance", &Adscallingmm::instance)
      .field("PopupPanel", &Adscallingmm::PopupPanel)
      .op("Cash", &Adscallingmm::Cash)
      .op("Reward", &Adscallingmm::Reward)
      .op("OnRewardSuccess", &Adscallingmm::OnRewardSuccess);
}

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

void Adscallingmm::awake() { instance = hl::Ref<Adscallingmm>(this); }

void Adscallingmm::Cash() {
  haulage::key::add(haulage::key::coins, -200);
  PopupPanel->set_active(false);
}

// The driving scene's level set-up owns the rewarded advert of a level; it is reached by
// its class table, as a button would reach it.
void Adscallingmm::Reward() {
  const hl::ClassInfo* cls = hl::ClassRegistry::get().find("LevelSeletion");
  const hl::FieldInfo* access = cls ? cls->find_field("Instance") : nullptr;
  const hl::OpInfo* op = cls ? cls->find_op("RewardAd") : nullptr;
  if (!access || !access->object_at || !op)
    throw hl::MissingReference("LevelSeletion.RewardAd is not part of this build");
  hl::ObjectRef target = access->object_at(nullptr, -1);
  hl::Component* level = target ? target->find_component(*cls) : nullptr;
  if (!level) throw hl::MissingReference("LevelSeletion.Instance is gone");
  op->call(*level, {});
}

void Adscallingmm::OnRewardSuccess() { PopupPanel->set_active(false); }

void AnalyticsStartup::start() {
  if (hl::device().platform != "iphone") hl::AnalyticsService::Instance->start_analytics();
}

void AnalyticsStartup::OnTrackingNotDetermined() { hl::AnalyticsService::Instance->start_analytics(); }
void AnalyticsStartup::OnTrackingRestricted() { hl::AnalyticsService::Instance->start_analytics(); }
void AnalyticsStartup::OnTrackingDenied() { hl::AnalyticsService::Instance->start_analytics(); }
void AnalyticsStartup::OnTrackingAuthorized() { hl::AnalyticsService::Instance->start_analytics(); }

// The game's glue on the advert and analytics boundary: the analytics start-up component,
// and hook components the scenes carry for the ad networks' settings.
#pragma once

#include <string>

#include "platform/scene/component.h"

// Starts analytics before its first frame, except on the iPhone platform, where the
// tracking-permission answer starts it.
class AnalyticsStartup : public hl::Behaviour {
  HL_CLASS(AnalyticsStartup, hl::Behaviour)
 public:
  void start() override;
  void OnTrackingNotDetermined();
  void OnTrackingRestricted();
  void OnTrackingDenied();
  void OnTrackingAuthorized();
};

// The hooks below have no behaviour in this build; scenes carry them for their settings.
class LoadAds : public hl::Behaviour {
  HL_CLASS(LoadAds, hl::Behaviour)
};

class AttPermissionRequest : public hl::Behaviour {
  HL_CLASS(AttPermissionRequest, hl::Behaviour)
};

// The mediation switch of a second ad network.
class MediationSwitch : public hl::Behaviour {
  HL_CLASS(MediationSwitch, hl::Behaviour)
 public:
  hl::ObjectRef RemoteConfig;
  bool Enabled = false;
};

// The revenue-tracking hook of a third ad network.
class RevenueTracking : public hl::Behaviour {
  HL_CLASS(RevenueTracking, hl::Behaviour)
 public:
  std::string AppId;
  std::string AppKey;
};

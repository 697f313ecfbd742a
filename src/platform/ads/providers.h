// The two ad providers: the desktop one, which shows the service's own panels, and the
// scripted one, which the automation console steers in headless runs.
#pragma once

#include "platform/ads/ad_service.h"

namespace hl {

class LocalProvider : public AdProvider {
 public:
  explicit LocalProvider(AdService& service) : service_(service) {}
  // Its panels are always at hand, so readiness is whether a unit is configured and a
  // request has nothing to fetch.
  bool interstitial_ready() const override;
  void show_interstitial() override;
  void request_interstitial() override {}
  bool rewarded_configured() const override;
  bool rewarded_ready() const override;
  bool rewarded_interstitial_ready() const override;
  void show_rewarded(bool rewarded_interstitial, const std::string& what, std::function<void()> earned) override;
  void request_rewarded() override {}

 private:
  AdService& service_;
};

namespace ads {
// What the console set, shared by every scripted provider of the run.
struct ScriptedState {
  RewardedOutcome rewarded = RewardedOutcome::Complete;
  bool interstitial_ready = true;
  bool steered = false;  // the console has spoken: use the scripted provider even with a window
  int interstitials_shown = 0;
  int interstitial_requests = 0;
  int rewarded_requests = 0;
};
ScriptedState& scripted_state();
}  // namespace ads

class ScriptedProvider : public AdProvider {
 public:
  bool interstitial_ready() const override;
  void show_interstitial() override;
  void request_interstitial() override;
  bool rewarded_configured() const override;
  bool rewarded_ready() const override;
  bool rewarded_interstitial_ready() const override { return false; }
  void show_rewarded(bool rewarded_interstitial, const std::string& what, std::function<void()> earned) override;
  void request_rewarded() override;
};

}  // namespace hl

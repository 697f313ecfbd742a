// The ad service: banner slots, interstitials and rewarded adverts, one object for the
// whole run, showing adverts through a provider.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ads/ad_settings.h"
#include "platform/scene/component.h"
#include "platform/time/sequence.h"

namespace hl {

class Text;

// A parameterless operation of the caller's own object; dropped once that object is gone.
struct AdAction {
  ObjectRef owner;
  std::function<void()> run;
  // Runs the operation; false when its object is gone.
  bool call() const {
    if (!owner || !run) return false;
    run();
    return true;
  }
};

template <class T>
AdAction ad_action(T& self, void (T::*operation)()) {
  return {self.object(), [&self, operation] { (self.*operation)(); }};
}

// Where adverts come from. Providers answer readiness and show what is ready.
class AdProvider {
 public:
  virtual ~AdProvider() = default;
  virtual bool interstitial_ready() const = 0;
  virtual void show_interstitial() = 0;
  virtual void request_interstitial() = 0;
  // False when no rewarded unit is configured at all.
  virtual bool rewarded_configured() const = 0;
  virtual bool rewarded_ready() const = 0;
  virtual bool rewarded_interstitial_ready() const = 0;
  // Shows a rewarded advert (or the rewarded interstitial); `earned` runs once when the
  // player has earned the reward.
  virtual void show_rewarded(bool rewarded_interstitial, std::function<void()> earned) = 0;
  virtual void request_rewarded() = 0;
};

namespace ads {
enum class RewardedOutcome { Complete, Fail, Unconfigured };
// Steer the scripted provider, and put it in place of the desktop one: what the next
// rewarded adverts do, and whether an interstitial is ready.
void set_rewarded_outcome(RewardedOutcome outcome);
void set_interstitial_ready(bool ready);
}  // namespace ads

class AdService : public Behaviour {
  HL_CLASS(AdService, Behaviour)
 public:
  static Ref<AdService> Instance;

  // The service's own panels (scene data).
  std::vector<ObjectRef> banners;  // one per banner slot
  ObjectRef overlay;               // the loading overlay before a rewarded advert
  Ref<Text> overlay_text;          // its countdown
  ObjectRef interstitial_panel;    // the desktop provider's adverts
  ObjectRef rewarded_panel;
  Ref<Text> rewarded_text;

  void show_banner(int slot);
  void hide_all_banners();
  void show_interstitial();
  void show_rewarded(AdAction on_reward, AdAction on_failure);

  bool ads_removed() const { return ads_removed_; }
  bool banner_visible(int slot) const;
  const AdSettings& settings() const { return settings_; }
  AdProvider& provider() { return *provider_; }
  bool scripted() const { return scripted_; }
  void use_scripted_provider();

  // The desktop provider's panel buttons.
  void CloseInterstitial();
  void CloseRewarded();

  void awake() override;
  std::string content_error() const override;

 private:
  friend class LocalProvider;
  Task rewarded_flow(AdAction on_reward, AdAction on_failure);
  Task close_interstitial_after(unsigned show, double seconds);
  Task watch_rewarded(unsigned show, double seconds, std::function<void()> earned);
  void show_overlay(bool on);

  AdSettings settings_;
  std::unique_ptr<AdProvider> provider_;
  bool scripted_ = false;
  bool ads_removed_ = false;
  std::vector<bool> visible_;
  unsigned interstitial_show_ = 0;
  unsigned rewarded_show_ = 0;
  int overlays_ = 0;
  bool held_from_pause_ =
      false;  // the scale was 0 when the first running countdown began  // rewarded requests counting down now
};

}  // namespace hl

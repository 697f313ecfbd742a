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
  // What the player earns, in a few words ("+1000 coins"); the desktop card says it.
  std::string what;
  // Runs the operation; false when its object is gone.
  bool call() const {
    if (!owner || !run) return false;
    run();
    return true;
  }
};

template <class T>
AdAction ad_action(T& self, void (T::*operation)(), std::string what = {}) {
  return {self.object(), [&self, operation] { (self.*operation)(); }, std::move(what)};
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
  // Shows a rewarded advert (or the rewarded interstitial) for `what` the player earns;
  // `earned` runs once when the player has earned the reward.
  virtual void show_rewarded(bool rewarded_interstitial, const std::string& what, std::function<void()> earned) = 0;
  virtual void request_rewarded() = 0;
};

namespace ads {
enum class RewardedOutcome { Complete, Fail, Unconfigured };
// Steer the scripted provider, and put it in place of the desktop one: what the next
// rewarded adverts do, and whether an interstitial is ready.
void set_rewarded_outcome(RewardedOutcome outcome);
void set_interstitial_ready(bool ready);
// Where the cards find the key an action is on: the window's live control map once it has one.
void set_key_source(std::function<std::string(const std::string& action)> source);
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
  Ref<Text> interstitial_text;  // the full-screen card's tip

  void show_banner(int slot);
  void hide_all_banners();
  void show_interstitial();
  void show_rewarded(AdAction on_reward, AdAction on_failure);

  // A word the game gives the cards about where the player is ("level1"), good for the scene
  // it was given in.
  void set_card_context(std::string context);
  // Whether the desktop cards show: the game's setting, read as each card is dealt.
  bool cards_on() const;
  // Puts the slot on screen or takes it off after the setting changed; the service's own
  // record of which slot is shown does not change.
  void refresh_cards();
  int interstitial_cards_shown() const { return cap_.shown(); }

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
  std::vector<std::string> screens(const std::string& slot) const;
  std::string next_tip(const std::string& slot);
  void deal_card(int slot);
  Task watch_rewarded(unsigned show, double seconds, std::string what, std::function<void()> earned);
  void show_overlay(bool on);

  AdSettings settings_;
  InterstitialCap cap_{settings_.cards};
  TipDeck tips_{settings_.cards};
  std::string card_context_;
  int card_context_scene_ = -1;
  std::unique_ptr<AdProvider> provider_;
  bool scripted_ = false;
  bool ads_removed_ = false;
  std::vector<bool> visible_;
  unsigned interstitial_show_ = 0;
  unsigned rewarded_show_ = 0;
  int overlays_ = 0;
  bool held_from_pause_ = false;  // the scale was 0 when the first running countdown began
};

}  // namespace hl

/*
 * Takes the game's advert requests, applies the removal setting to banners and interstitials, and
 * passes full-screen adverts to a provider. awake must run first, since it loads the settings,
 * sizes the banner record and picks the provider. Banners are handled here: visible_ records what
 * the game asked for, while a panel shows only if cards are on and a tip exists. Rewarded requests
 * run as a sequence, from countdown through readiness check to reward or failure. Show numbers let
 * a waiting sequence notice that its panel was closed.
 */
#include "platform/ads/ad_service.h"

#include <cctype>
#include <cmath>
#include <set>

#include "platform/ads/providers.h"
#include "platform/engine.h"
#include "platform/input/controls_config.h"
#include "platform/input/input.h"
#include "platform/scene/errors.h"
#include "platform/scene/object.h"
#include "platform/scene/run_single.h"
#include "platform/scene/scene_manager.h"
#include "platform/store/prefs.h"
#include "platform/trace/probes.h"
#include "platform/ui/widgets.h"

namespace hl {

Ref<AdService> AdService::Instance;

HL_DECLARE(AdService) {
  return hl::declare<AdService>("AdService")
      .static_field("Instance", &AdService::Instance)
      .field("banners", &AdService::banners)
      .field("overlay", &AdService::overlay)
      .field("overlay_text", &AdService::overlay_text)
      .field("interstitial_panel", &AdService::interstitial_panel)
      .field("rewarded_panel", &AdService::rewarded_panel)
      .field("rewarded_text", &AdService::rewarded_text)
      .field("interstitial_text", &AdService::interstitial_text)
      .prop("ads.cards", PropShape::integer(),
            [](AdService& a) { return std::to_string(a.interstitial_cards_shown()); })
      .op("CloseInterstitial", &AdService::CloseInterstitial)
      .op("CloseRewarded", &AdService::CloseRewarded);
}

namespace {

// Absorbs rounding in the countdowns: 3.0000000005 seconds left would round up to 4, but less this
// margin it shows 3.
constexpr double kTimeEpsilon = 1e-9;

// An empty result means success. An unknown word changes nothing and returns the message.
std::string steer(const std::string& argument, bool rewarded) {
  if (rewarded) {
    if (argument == "complete")
      ads::set_rewarded_outcome(ads::RewardedOutcome::Complete);
    else if (argument == "fail")
      ads::set_rewarded_outcome(ads::RewardedOutcome::Fail);
    else if (argument == "unconfigured")
      ads::set_rewarded_outcome(ads::RewardedOutcome::Unconfigured);
    else
      return "ads rewarded: expected complete, fail or unconfigured, got '" + argument + "'";
  } else {
    if (argument == "ready")
      ads::set_interstitial_ready(true);
    else if (argument == "notready")
      ads::set_interstitial_ready(false);
    else
      return "ads interstitial: expected ready or notready, got '" + argument + "'";
  }
  return {};
}

// The constant exists only so that its initializer registers both commands before they are looked
// up.
[[maybe_unused]] const bool probes_registered = [] {
  Probes::get().commands["ads.rewarded"] = [](const std::string& a) { return steer(a, true); };
  Probes::get().commands["ads.interstitial"] = [](const std::string& a) { return steer(a, false); };
  return true;
}();

// Kept inside a function so that it is built on first use, whatever order the files' statics are
// initialized in.
std::function<std::string(const std::string&)>& key_source() {
  static std::function<std::string(const std::string&)> source;
  return source;
}

// "up" reads "Up", "c" reads "C", as the keys' caps print them.
std::string key_label(const std::string& action) {
  std::string name = key_source() ? key_source()(action) : std::string();
  if (name.empty()) {
    Controls defaults = default_controls();
    auto it = defaults.keys.find(action);
    // An empty label tells fill_keys to leave the word in its braces.
    if (it == defaults.keys.end() || it->second.empty()) return {};
    name = it->second.front();
  }
  if (name == "escape") return "Esc";
  // toupper is undefined for negative values other than EOF, hence the cast to unsigned char
  // first.
  name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  return name;
}

// A key, a mouse button or a finger that came down since `before`.
struct Presses {
  std::set<std::string> keys;
  bool mouse = false;
  static Presses now() {
    const Input& in = input();
    return {in.keys_held, in.mouse_button(0) || in.mouse_button(1) || in.mouse_button(2)};
  }
  bool any_new_since(const Presses& before) const {
    // A key held in both snapshots is not new, so holding the throttle does not count as a press.
    for (const std::string& k : keys)
      if (!before.keys.count(k)) return true;
    if (mouse && !before.mouse) return true;
    // Touches carry their own phase, so they need no comparison with the earlier snapshot.
    for (const Touch& t : input().touches)
      if (t.phase == TouchPhase::Began) return true;
    return false;
  }
};

void use_scripted_if_running() {
  // Set even with no service yet, so that a later awake picks the scripted provider. A running
  // service is switched at once.
  ads::scripted_state().steered = true;
  if (engine_running() && AdService::Instance) AdService::Instance->use_scripted_provider();
}

}  // namespace

namespace ads {
void set_rewarded_outcome(RewardedOutcome outcome) {
  scripted_state().rewarded = outcome;
  use_scripted_if_running();
}
void set_interstitial_ready(bool ready) {
  scripted_state().interstitial_ready = ready;
  use_scripted_if_running();
}
void set_key_source(std::function<std::string(const std::string& action)> source) { key_source() = std::move(source); }
}  // namespace ads

std::string AdService::content_error() const {
  try {
    AdSettings s = load_ad_settings();
    // Spare panels are allowed and stay hidden; a slot without a panel is an error.
    if (s.banners.size() > banners.size())
      return "settings.json lists " + std::to_string(s.banners.size()) + " banner slots but the service has " +
             std::to_string(banners.size()) + " banner panels";
  } catch (const ContentError& e) {
    return e.what();
  }
  return {};
}

void AdService::awake() {
  // A duplicate service stops here, before it loads settings or creates a provider.
  if (!keep_first_instance(*this, Instance)) return;
  // Assigned in place because cap_ and tips_ hold references to settings_.cards and so see the
  // loaded values.
  settings_ = load_ad_settings();
  ads_removed_ = prefs().has_key(settings_.removed_key) && prefs().get_int(settings_.removed_key) == 1;
  // Sized by the settings, not by the panels, so code that indexes both must check both lengths.
  visible_.assign(settings_.banners.size(), false);
  for (std::size_t i = 0; i < banners.size(); ++i) {
    SceneObject* b = banners[i].get();
    if (!b) continue;
    b->set_active(false);
    if (i >= settings_.banners.size()) continue;
    if (auto* w = b->get<Widget>()) {
      const BannerSlot& slot = settings_.banners[i];
      w->anchor = slot.anchor;
      // Centres the panel on its anchor: a 320 by 50 slot gets x -160 and y -25.
      w->rect = {-slot.size.x / 2, -slot.size.y / 2, slot.size.x, slot.size.y};
    }
  }
  if (engine().options.headless || ads::scripted_state().steered)
    use_scripted_provider();
  else
    provider_ = std::make_unique<LocalProvider>(*this);
}

void AdService::use_scripted_provider() {
  // Switching happens once and is not undone, so repeated steering keeps the same provider.
  if (scripted_) return;
  provider_ = std::make_unique<ScriptedProvider>();
  scripted_ = true;
}

bool AdService::banner_visible(int slot) const {
  return slot >= 0 && slot < static_cast<int>(visible_.size()) && visible_[slot];
}

void AdService::show_banner(int slot) {
  trace().record("ad.show_banner", {std::to_string(slot)});
  if (ads_removed_ || slot < 0 || slot >= static_cast<int>(visible_.size())) return;
  // Recorded even if no card is dealt, so refresh_cards can fill the slot when cards are turned
  // back on.
  visible_[slot] = true;
  deal_card(slot);
}

void AdService::deal_card(int slot) {
  if (slot >= static_cast<int>(banners.size())) return;
  SceneObject* b = banners[slot].get();
  // Tested before a tip is drawn, so a slot that cannot show a card does not use one up.
  if (!b || !cards_on()) return;
  // A slot with nothing to say stays empty rather than showing a blank box.
  std::string tip = next_tip(std::to_string(slot));
  if (tip.empty()) return;
  if (ObjectRef label = b->find_child("Label"))
    if (auto* text = label->get<Text>()) text->set_text(tip);
  b->set_active(true);
}

void AdService::refresh_cards() {
  for (std::size_t i = 0; i < visible_.size() && i < banners.size(); ++i) {
    SceneObject* b = banners[i].get();
    if (!b) continue;
    if (!visible_[i] || !cards_on())
      b->set_active(false);
    else if (!b->active_self())
      deal_card(static_cast<int>(i));
  }
}

void AdService::set_card_context(std::string context) {
  card_context_ = std::move(context);
  // The scene index is stored with the word so that screens ignores it once another scene is
  // current.
  card_context_scene_ = scenes().current_scene_index();
}

bool AdService::cards_on() const {
  const std::string& key = settings_.cards.off_key;
  // Cards are on by default: an unnamed key, a missing key or any value but 1 leaves them on.
  return key.empty() || !prefs().has_key(key) || prefs().get_int(key) != 1;
}

// From the most specific list to the plainest. A banner slot looks for "Scene/slot/context",
// "Scene/slot", "Scene/context", "slot" and then "Scene", so a scene's own tips serve every
// slot it has no list for; a full-screen card for "interstitial/Scene/context",
// "interstitial/Scene" and "interstitial".
std::vector<std::string> AdService::screens(const std::string& slot) const {
  const std::string scene = scenes().active_name();
  const bool context = !card_context_.empty() && card_context_scene_ == scenes().current_scene_index();
  if (slot == "interstitial") {
    std::string base = slot + "/" + scene;
    if (context) return {base + "/" + card_context_, base, slot};
    return {base, slot};
  }
  if (context)
    return {scene + "/" + slot + "/" + card_context_, scene + "/" + slot, scene + "/" + card_context_, slot, scene};
  return {scene + "/" + slot, slot, scene};
}

std::string AdService::next_tip(const std::string& slot) { return tips_.next(screens(slot), key_label); }

void AdService::hide_all_banners() {
  trace().record("ad.hide_banners");
  for (std::size_t i = 0; i < visible_.size(); ++i) {
    visible_[i] = false;
    if (i < banners.size())
      if (SceneObject* b = banners[i].get()) b->set_active(false);
  }
}

void AdService::show_interstitial() {
  trace().record("ad.show_interstitial");
  if (ads_removed_) return;
  // When none is ready, nothing shows this time; the request is for a later call.
  if (provider_->interstitial_ready())
    provider_->show_interstitial();
  else
    provider_->request_interstitial();
}

void AdService::show_rewarded(AdAction on_reward, AdAction on_failure) {
  trace().record("ad.show_rewarded");
  // With no rewarded unit configured, neither the reward nor the failure action runs.
  if (!provider_->rewarded_configured()) return;
  start_sequence(rewarded_flow(std::move(on_reward), std::move(on_failure)));
}

void AdService::show_overlay(bool on) {
  // Counts overlapping countdowns, so each call with true needs one with false. With two running,
  // the first to end leaves the overlay up.
  overlays_ += on ? 1 : -1;
  if (SceneObject* o = overlay.get()) o->set_active(overlays_ > 0);
}

Task AdService::rewarded_flow(AdAction on_reward, AdAction on_failure) {
  Clock& clock = engine().clock;
  if (settings_.countdown_seconds > 0) {
    // Countdowns may overlap; the scale before the first one is the one to give back.
    if (overlays_ == 0) held_from_pause_ = clock.scale() == 0.0;
    // Measured in real time, because a time scale of 0 would stop a countdown kept in game time.
    double end = clock.real_time() + settings_.countdown_seconds;
    show_overlay(true);
    for (double left = end - clock.real_time(); left > kTimeEpsilon; left = end - clock.real_time()) {
      // Repeated every frame, so a change to the scale made elsewhere during the countdown does
      // not last.
      if (settings_.hold_time_scale) clock.set_scale(0.0);
      if (overlay_text) overlay_text->set_text(std::to_string(static_cast<int>(std::ceil(left - kTimeEpsilon))));
      co_await next_frame();
    }
    show_overlay(false);
    // Only the last countdown to end sets time going, and a game that was paused before the first
    // stays paused.
    if (overlays_ == 0 && settings_.hold_time_scale) clock.set_scale(held_from_pause_ ? 0.0 : 1.0);
  }
  bool rewarded = provider_->rewarded_ready();
  if (rewarded || provider_->rewarded_interstitial_ready()) {
    // A true first argument asks for the rewarded interstitial, used only when no plain rewarded
    // advert is ready. The action is captured by copy because this sequence ends before the reward
    // is earned.
    provider_->show_rewarded(!rewarded, on_reward.what, [on_reward] {
      if (on_reward.owner) trace().record("ad.reward");
      on_reward.call();
    });
    co_return;
  }
  if (on_failure.owner) trace().record("ad.reward_failed");
  on_failure.call();
  // Asks for an advert for the next attempt; this one has already been reported as failed.
  provider_->request_rewarded();
}

Task AdService::close_interstitial_after(unsigned show, double seconds) {
  Clock& clock = engine().clock;
  double end = clock.real_time() + seconds;
  // Keys already down when the card opens are noted, so the press that led to it does not close
  // it.
  Presses before = Presses::now();
  while (end - clock.real_time() > kTimeEpsilon) {
    co_await next_frame();
    // The number moved on, so this card was already closed and a newer one must not be closed in
    // its place.
    if (show != interstitial_show_) co_return;
    Presses now = Presses::now();
    if (now.any_new_since(before)) break;
    // Refreshed each frame, so a key let go and pressed again counts as new.
    before = std::move(now);
  }
  if (show == interstitial_show_) CloseInterstitial();
}

Task AdService::watch_rewarded(unsigned show, double seconds, std::string what, std::function<void()> earned) {
  Clock& clock = engine().clock;
  double end = clock.real_time() + seconds;
  for (double left = seconds; left > kTimeEpsilon; left = end - clock.real_time()) {
    // CloseRewarded raises the number, so closing early ends the wait here without the reward.
    if (show != rewarded_show_) co_return;
    if (rewarded_text)
      rewarded_text->set_text((what.empty() ? std::string("Reward") : what) + " in " +
                              std::to_string(static_cast<int>(std::ceil(left - kTimeEpsilon))));
    co_await next_frame();
  }
  if (show != rewarded_show_) co_return;
  // The number is raised and the panel hidden before earned runs, so an advert started by the
  // reward is not closed by this sequence.
  ++rewarded_show_;
  if (SceneObject* p = rewarded_panel.get()) p->set_active(false);
  earned();
}

void AdService::CloseInterstitial() {
  // Raising the number is what ends close_interstitial_after for this card, even when no panel is
  // set.
  ++interstitial_show_;
  if (SceneObject* p = interstitial_panel.get()) p->set_active(false);
}

void AdService::CloseRewarded() {
  ++rewarded_show_;
  if (SceneObject* p = rewarded_panel.get()) p->set_active(false);
}

}  // namespace hl

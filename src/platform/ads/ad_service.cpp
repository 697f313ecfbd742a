#include "platform/ads/ad_service.h"

#include <cmath>

#include "platform/ads/providers.h"
#include "platform/engine.h"
#include "platform/scene/errors.h"
#include "platform/scene/object.h"
#include "platform/scene/run_single.h"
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
      .op("CloseInterstitial", &AdService::CloseInterstitial)
      .op("CloseRewarded", &AdService::CloseRewarded);
}

namespace {

constexpr double kTimeEpsilon = 1e-9;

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

[[maybe_unused]] const bool probes_registered = [] {
  Probes::get().commands["ads.rewarded"] = [](const std::string& a) { return steer(a, true); };
  Probes::get().commands["ads.interstitial"] = [](const std::string& a) { return steer(a, false); };
  return true;
}();

void use_scripted_if_running() {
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
}  // namespace ads

std::string AdService::content_error() const {
  try {
    AdSettings s = load_ad_settings();
    if (s.banners.size() > banners.size())
      return "settings.json lists " + std::to_string(s.banners.size()) + " banner slots but the service has " +
             std::to_string(banners.size()) + " banner panels";
  } catch (const ContentError& e) {
    return e.what();
  }
  return {};
}

void AdService::awake() {
  if (!keep_first_instance(*this, Instance)) return;
  settings_ = load_ad_settings();
  ads_removed_ = prefs().has_key(settings_.removed_key) && prefs().get_int(settings_.removed_key) == 1;
  visible_.assign(settings_.banners.size(), false);
  for (std::size_t i = 0; i < banners.size(); ++i) {
    SceneObject* b = banners[i].get();
    if (!b) continue;
    b->set_active(false);
    if (i >= settings_.banners.size()) continue;
    if (auto* w = b->get<Widget>()) {
      const BannerSlot& slot = settings_.banners[i];
      w->anchor = slot.anchor;
      w->rect = {-slot.size.x / 2, -slot.size.y / 2, slot.size.x, slot.size.y};
    }
  }
  if (engine().options.headless || ads::scripted_state().steered)
    use_scripted_provider();
  else
    provider_ = std::make_unique<LocalProvider>(*this);
}

void AdService::use_scripted_provider() {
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
  visible_[slot] = true;
  if (slot < static_cast<int>(banners.size()))
    if (SceneObject* b = banners[slot].get()) b->set_active(true);
}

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
  if (provider_->interstitial_ready())
    provider_->show_interstitial();
  else
    provider_->request_interstitial();
}

void AdService::show_rewarded(AdAction on_reward, AdAction on_failure) {
  trace().record("ad.show_rewarded");
  if (!provider_->rewarded_configured()) return;
  start_sequence(rewarded_flow(std::move(on_reward), std::move(on_failure)));
}

void AdService::show_overlay(bool on) {
  overlays_ += on ? 1 : -1;
  if (SceneObject* o = overlay.get()) o->set_active(overlays_ > 0);
}

Task AdService::rewarded_flow(AdAction on_reward, AdAction on_failure) {
  Clock& clock = engine().clock;
  if (settings_.countdown_seconds > 0) {
    // Countdowns may overlap; the scale before the first one is the one to give back.
    if (overlays_ == 0) held_from_pause_ = clock.scale() == 0.0;
    double end = clock.real_time() + settings_.countdown_seconds;
    show_overlay(true);
    for (double left = end - clock.real_time(); left > kTimeEpsilon; left = end - clock.real_time()) {
      if (settings_.hold_time_scale) clock.set_scale(0.0);
      if (overlay_text) overlay_text->set_text(std::to_string(static_cast<int>(std::ceil(left - kTimeEpsilon))));
      co_await next_frame();
    }
    show_overlay(false);
    if (overlays_ == 0 && settings_.hold_time_scale) clock.set_scale(held_from_pause_ ? 0.0 : 1.0);
  }
  bool rewarded = provider_->rewarded_ready();
  if (rewarded || provider_->rewarded_interstitial_ready()) {
    provider_->show_rewarded(!rewarded, [on_reward] {
      if (on_reward.owner) trace().record("ad.reward");
      on_reward.call();
    });
    co_return;
  }
  if (on_failure.owner) trace().record("ad.reward_failed");
  on_failure.call();
  provider_->request_rewarded();
}

Task AdService::close_interstitial_after(unsigned show, double seconds) {
  co_await real_seconds(seconds);
  if (show == interstitial_show_) CloseInterstitial();
}

Task AdService::watch_rewarded(unsigned show, double seconds, std::function<void()> earned) {
  Clock& clock = engine().clock;
  double end = clock.real_time() + seconds;
  for (double left = seconds; left > kTimeEpsilon; left = end - clock.real_time()) {
    if (show != rewarded_show_) co_return;
    if (rewarded_text)
      rewarded_text->set_text("Reward in " + std::to_string(static_cast<int>(std::ceil(left - kTimeEpsilon))));
    co_await next_frame();
  }
  if (show != rewarded_show_) co_return;
  ++rewarded_show_;
  if (SceneObject* p = rewarded_panel.get()) p->set_active(false);
  earned();
}

void AdService::CloseInterstitial() {
  ++interstitial_show_;
  if (SceneObject* p = interstitial_panel.get()) p->set_active(false);
}

void AdService::CloseRewarded() {
  ++rewarded_show_;
  if (SceneObject* p = rewarded_panel.get()) p->set_active(false);
}

}  // namespace hl

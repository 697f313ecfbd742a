/*
 * Two ways of answering the ad service's requests. LocalProvider opens the service's own panels
 * and starts a timed sequence for each show, working directly on the service's members.
 * ScriptedProvider shows nothing: it answers from one shared ScriptedState and counts what it was
 * asked to do.
 */
#include "platform/ads/providers.h"

#include "platform/engine.h"
#include "platform/scene/object.h"
#include "platform/ui/widgets.h"

namespace hl {

bool LocalProvider::interstitial_ready() const { return !service_.settings().interstitial_unit.empty(); }

// A card that may not show now is answered as one shown and closed at once, so the caller's
// flow is the same either way.
void LocalProvider::show_interstitial() {
  // The order matters: the cap is asked to take a show only when cards are on.
  if (!service_.cards_on() || !service_.cap_.take(engine().clock.real_time())) return;
  if (service_.interstitial_text) service_.interstitial_text->set_text(service_.next_tip("interstitial"));
  service_.interstitial_panel->set_active(true);
  // Each show raises the counter and hands its new number to the closing sequence, so every
  // sequence carries the number of the show it was started for.
  service_.start_sequence(
      service_.close_interstitial_after(++service_.interstitial_show_, service_.settings().local_interstitial_seconds));
}

bool LocalProvider::rewarded_configured() const { return !service_.settings().rewarded_unit.empty(); }
bool LocalProvider::rewarded_ready() const { return rewarded_configured(); }
bool LocalProvider::rewarded_interstitial_ready() const {
  return !service_.settings().rewarded_interstitial_unit.empty();
}

// The unnamed flag is ignored: both kinds of rewarded advert use the same panel and the same
// length. The reward callback is handed over to the sequence and not called here.
void LocalProvider::show_rewarded(bool, const std::string& what, std::function<void()> earned) {
  service_.rewarded_panel->set_active(true);
  service_.start_sequence(service_.watch_rewarded(++service_.rewarded_show_, service_.settings().local_rewarded_seconds,
                                                  what, std::move(earned)));
}

namespace ads {
ScriptedState& scripted_state() {
  // Created on first use and kept for the rest of the run, so counters carry on across provider
  // objects.
  static ScriptedState state;
  return state;
}
}  // namespace ads

bool ScriptedProvider::interstitial_ready() const { return ads::scripted_state().interstitial_ready; }
void ScriptedProvider::show_interstitial() { ++ads::scripted_state().interstitials_shown; }
void ScriptedProvider::request_interstitial() { ++ads::scripted_state().interstitial_requests; }

bool ScriptedProvider::rewarded_configured() const {
  return ads::scripted_state().rewarded != ads::RewardedOutcome::Unconfigured;
}
bool ScriptedProvider::rewarded_ready() const {
  // Outcomes other than Complete and Unconfigured therefore report a configured advert that is not
  // ready.
  return ads::scripted_state().rewarded == ads::RewardedOutcome::Complete;
}

// A scripted advert is watched to the end the moment it is shown.
void ScriptedProvider::show_rewarded(bool, const std::string&, std::function<void()> earned) { earned(); }
void ScriptedProvider::request_rewarded() { ++ads::scripted_state().rewarded_requests; }

}  // namespace hl

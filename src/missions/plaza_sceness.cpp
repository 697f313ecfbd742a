/*
 * Takes the level's truck through the plaza and gives it back, mostly by delayed calls.
 * PlazaEntringg holds the truck on entry, shows the scene for its number and frees it in stages.
 * PlazaSceness switches colours for coins or an advert, and both ways end in PopupOk, which puts
 * the truck at SpwnPlaza. Playercontrolling freezes the truck at a TPlaza trigger, and Plaza frees
 * it again in PlazaCall. Delayed calls go by name, so the strings given to invoke have to match
 * the ops registered here.
 */
#include "missions/plaza_sceness.h"

#include "core/services.h"
#include "driving/game_play.h"
#include "driving/level_seletion.h"
#include "missions/mission_truck.h"
#include "platform/ads/ad_service.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/context.h"
#include "platform/scene/object.h"
#include "platform/scene/world.h"
#include "platform/vehicle/vehicle_controller.h"

hl::Ref<PlazaSceness> PlazaSceness::instance;

HL_DECLARE(PlazaSceness) {
  return hl::declare<PlazaSceness>("PlazaSceness")
      .static_field("instance", &PlazaSceness::instance)
      .field("SpwnPlaza", &PlazaSceness::SpwnPlaza)
      .field("fade", &PlazaSceness::fade)
      .field("DriveControls", &PlazaSceness::DriveControls)
      .field("T_scenes", &PlazaSceness::T_scenes)
      .field("cutscenes1", &PlazaSceness::cutscenes1)
      .field("cutscenes2", &PlazaSceness::cutscenes2)
      .field("Popups", &PlazaSceness::Popups)
      .field("WoodLogs", &PlazaSceness::WoodLogs)
      .field("cutScene", &PlazaSceness::cutScene)
      .op("Popup_orngCash", &PlazaSceness::Popup_orngCash)
      .op("Popup_whiteCash", &PlazaSceness::Popup_whiteCash)
      .op("Popup_YellowCash", &PlazaSceness::Popup_YellowCash)
      .op("Popup_RedCash", &PlazaSceness::Popup_RedCash)
      .op("Popup_SilverCash", &PlazaSceness::Popup_SilverCash)
      .op("Popup_BlueCash", &PlazaSceness::Popup_BlueCash)
      .op("Popup_OrngRewardAd", &PlazaSceness::Popup_OrngRewardAd)
      .op("Popup_WhiteRewardAd", &PlazaSceness::Popup_WhiteRewardAd)
      .op("Popup_YellowRewardAd", &PlazaSceness::Popup_YellowRewardAd)
      .op("Popup_RedRewardAd", &PlazaSceness::Popup_RedRewardAd)
      .op("Popup_SilverRewardAd", &PlazaSceness::Popup_SilverRewardAd)
      .op("Popup_BlueRewardAd", &PlazaSceness::Popup_BlueRewardAd)
      .op("OnRewardSuccess", &PlazaSceness::OnRewardSuccess)
      .op("Fading", &PlazaSceness::Fading)
      .op("ButtnOk", &PlazaSceness::ButtnOk)
      .op("PopupOk", &PlazaSceness::PopupOk)
      .op("Fadingg", &PlazaSceness::Fadingg)
      .op("FadeOutt", &PlazaSceness::FadeOutt)
      .on_reward(&PlazaSceness::instance, &PlazaSceness::OnRewardSuccess);
}

HL_DECLARE(PlazaEntringg) {
  return hl::declare<PlazaEntringg>("PlazaEntringg")
      .op("Kinmm", &PlazaEntringg::Kinmm)
      .op("KinmFalse", &PlazaEntringg::KinmFalse)
      .op("Popup1", &PlazaEntringg::Popup1)
      .op("Popup2", &PlazaEntringg::Popup2)
      .op("Popup3", &PlazaEntringg::Popup3)
      .op("Popup4", &PlazaEntringg::Popup4)
      .op("Popup5", &PlazaEntringg::Popup5)
      .op("Popup6", &PlazaEntringg::Popup6);
}

HL_DECLARE(Plaza) {
  return hl::declare<Plaza>("Plaza")
      .field("plazascen", &Plaza::plazascen)
      .field("plazapos", &Plaza::plazapos)
      .op("PlazaBtnCalling", &Plaza::PlazaBtnCalling)
      .op("Cash", &Plaza::Cash)
      .op("RewardAd", &Plaza::RewardAd)
      .op("PlazaCall", &Plaza::PlazaCall);
}

HL_DECLARE(Playercontrolling) {
  return hl::declare<Playercontrolling>("Playercontrolling")
      .field("popupattach", &Playercontrolling::popupattach)
      .op("AttachTrailerOff", &Playercontrolling::AttachTrailerOff);
}

namespace {

using haulage::Hold;

// selling_ is declared with six entries as well, so the two sizes have to change together.
constexpr int kColours = 6;
constexpr int kTruckScenes = 6;
constexpr int kWoodLogLoads = 3;
constexpr double kFadeDelay = 0.5;
constexpr double kReleaseDelay = 3.0;
constexpr double kFadeHold = 4.0;
constexpr double kFreezeDelay = 1.0;
constexpr double kPopupDelay = 7.0;
constexpr double kPhysicsBackDelay = 2.0;
// Orange, white and yellow are shown only while the truck stands in the plaza.
constexpr int kColoursHiddenOnRelease = 3;

std::string too_short(const char* field, std::size_t have, int need) {
  return std::string(field) + " needs " + std::to_string(need) + " entries, has " + std::to_string(have);
}

}  // namespace

// These lists are indexed up to fixed counts, so a short one would be read past its end. Popups is
// walked by its own size and may have any length.
std::string PlazaSceness::content_error() const {
  if (T_scenes.size() < kTruckScenes) return too_short("T_scenes", T_scenes.size(), kTruckScenes);
  if (cutscenes1.size() < kColours) return too_short("cutscenes1", cutscenes1.size(), kColours);
  if (cutscenes2.size() < kColours) return too_short("cutscenes2", cutscenes2.size(), kColours);
  if (WoodLogs.size() < kWoodLogLoads) return too_short("WoodLogs", WoodLogs.size(), kWoodLogLoads);
  return {};
}

void PlazaSceness::awake() { instance = hl::Ref<PlazaSceness>(this); }

void PlazaSceness::start() {
  // Hiding comes first; the other way round it would take the plaza banner down too.
  hl::AdService::Instance->hide_all_banners();
  hl::AdService::Instance->show_banner(haulage::kBannerPlaza);
}

// Looked up again each update, so PopupOk uses the marker that carries the tag at that time.
void PlazaSceness::update() { SpwnPlaza = context().world.find_with_tag("SpwnPlaza"); }

// k counts from 0. A press at 0 s pays and switches the colour at once, Fadingg follows at 0.5 s
// and PopupOk at 3 s. A second press at 1 s finds the flag still set and costs nothing, as only
// PopupOk clears it.
void PlazaSceness::buy_colour(int k) {
  if (selling_[k]) return;
  selling_[k] = true;
  haulage::pay_for_service();
  switch_colour(k);
  invoke("Fadingg", kFadeDelay);
  invoke("PopupOk", kReleaseDelay);
}

// The two lists run in parallel: entry k of the first gives way to entry k of the second.
void PlazaSceness::switch_colour(int k) {
  cutscenes1[k]->set_active(false);
  cutscenes2[k]->set_active(true);
}

void PlazaSceness::Popup_orngCash() { buy_colour(0); }
void PlazaSceness::Popup_whiteCash() { buy_colour(1); }
void PlazaSceness::Popup_YellowCash() { buy_colour(2); }
void PlazaSceness::Popup_RedCash() { buy_colour(3); }
void PlazaSceness::Popup_SilverCash() { buy_colour(4); }
void PlazaSceness::Popup_BlueCash() { buy_colour(5); }

// Colours count from 1 here, not from 0 as in buy_colour, which leaves the initial 0 of cutScene
// to mean that none was asked for. Nothing changes on screen until OnRewardSuccess.
void PlazaSceness::ask_advert_colour(int colour) {
  cutScene = colour;
  LevelSeletion::Instance->RewardAd();
}

void PlazaSceness::Popup_OrngRewardAd() { ask_advert_colour(1); }
void PlazaSceness::Popup_WhiteRewardAd() { ask_advert_colour(2); }
void PlazaSceness::Popup_YellowRewardAd() { ask_advert_colour(3); }
void PlazaSceness::Popup_RedRewardAd() { ask_advert_colour(4); }
void PlazaSceness::Popup_SilverRewardAd() { ask_advert_colour(5); }
void PlazaSceness::Popup_BlueRewardAd() { ask_advert_colour(6); }

void PlazaSceness::OnRewardSuccess() {
  // Blue, for example, is 6 here and entry 5 in the lists. With 0 no colour is switched, yet the
  // fade and the truck's release still run.
  if (cutScene >= 1 && cutScene <= kColours) switch_colour(cutScene - 1);
  start_sequence(Fading());
}

// The waits add up: the fade comes on at 0.5 s, the truck is given back at 3.5 s and the fade goes
// off at 7.5 s.
hl::Task PlazaSceness::Fading() {
  co_await hl::game_seconds(kFadeDelay);
  Fadingg();
  co_await hl::game_seconds(kReleaseDelay);
  PopupOk();
  co_await hl::game_seconds(kFadeHold);
  FadeOutt();
}

void PlazaSceness::ButtnOk() { invoke("PopupOk", kReleaseDelay); }

void PlazaSceness::PopupOk() {
  hl::SceneObject& truck = haulage::level_truck();
  // The body is simulated again before the move, so the zero speeds set by put_at apply to a live
  // body. The on-screen controls return only once the truck stands at its mark.
  haulage::release_truck(truck, {Hold::Body, Hold::Controller});
  haulage::put_at(truck, *SpwnPlaza);
  haulage::release_truck(truck, {Hold::Controls});
  for (int k = 0; k < kColoursHiddenOnRelease; ++k) cutscenes2[k]->set_active(false);
  // The truck's number is not kept after entry, so the scenes of all six trucks are switched off.
  for (int n = 0; n < kTruckScenes; ++n) T_scenes[n]->set_active(false);
  for (const hl::ObjectRef& popup : Popups) popup->set_active(false);
  selling_.fill(false);
  GamePlay::Instance->OnAdInit();
}

void PlazaSceness::Fadingg() { fade->set_active(true); }
void PlazaSceness::FadeOutt() { fade->set_active(false); }

// The number in the tag picks both the scene and the popup: "Player2" shows T_scenes[1] and calls
// Popup2. Counted from entry, the body freezes at 1 s, the popup comes at 7 s and the body is
// freed at 9 s.
void PlazaEntringg::on_trigger_enter(hl::Collider& other) {
  static constexpr const char* kPopups[] = {"Popup1", "Popup2", "Popup3", "Popup4", "Popup5", "Popup6"};
  const int n = haulage::truck_number(other.tag(), kTruckScenes);
  if (n == 0) return;
  hl::SceneObject& truck = haulage::level_truck();
  haulage::hold_truck(truck, {Hold::Controller});
  PlazaSceness::instance->T_scenes[n - 1]->set_active(true);
  haulage::hold_truck(truck, {Hold::Controls});
  // With the box off, the truck cannot enter again and start a second set of timers.
  scene_object().get<hl::BoxCollider>()->set_enabled(false);
  // The sound is optional, unlike the box collider, which is used without a test.
  if (hl::SoundSource* sound = scene_object().get<hl::SoundSource>()) sound->set_enabled(true);
  haulage::hold_truck(truck, {Hold::Engine});
  invoke("Kinmm", kFreezeDelay);
  invoke(kPopups[n - 1], kPopupDelay);
}

void PlazaEntringg::Kinmm() { haulage::hold_truck(haulage::level_truck(), {Hold::Body}); }

void PlazaEntringg::KinmFalse() { haulage::release_truck(haulage::level_truck(), {Hold::Body}); }

// Shared by the six popup ops, which differ only in name. The controller comes back first, with
// its brake held, while the body stays frozen for two more seconds. The driving controls are not
// given back here; PopupOk does that.
void PlazaEntringg::popup() {
  LevelSeletion::Instance->ABC();
  haulage::release_truck(haulage::level_truck(), {Hold::Controller});
  invoke("KinmFalse", kPhysicsBackDelay);
  haulage::release_truck(haulage::level_truck(), {Hold::Engine});
}

void PlazaEntringg::Popup1() { popup(); }
void PlazaEntringg::Popup2() { popup(); }
void PlazaEntringg::Popup3() { popup(); }
void PlazaEntringg::Popup4() { popup(); }
void PlazaEntringg::Popup5() { popup(); }
void PlazaEntringg::Popup6() { popup(); }

void Plaza::PlazaBtnCalling() { invoke("PlazaCall", kReleaseDelay); }

// Differs from PlazaBtnCalling and RewardAd only in taking the price, which happens at once and
// not after the delay.
void Plaza::Cash() {
  haulage::pay_for_service();
  invoke("PlazaCall", kReleaseDelay);
}

void Plaza::RewardAd() { invoke("PlazaCall", kReleaseDelay); }

// Undoes the two steps that Playercontrolling takes at a TPlaza trigger. The engine and the
// on-screen controls are not touched there, so they are not given back here.
void Plaza::PlazaCall() {
  hl::SceneObject& truck = haulage::level_truck();
  haulage::release_truck(truck, {Hold::Controller, Hold::Body});
  haulage::put_at(truck, *plazapos);
  plazascen->set_active(false);
}

// This component's own object is the truck that gets held, and the other collider belongs to the
// gate or plaza trigger.
void Playercontrolling::on_trigger_enter(hl::Collider& other) {
  hl::SceneObject& entering = other.scene_object();
  if (entering.compare_tag("Gate")) {
    entering.get<hl::Animator>()->set_enabled(true);
  } else if (entering.compare_tag("TPlaza")) {
    haulage::hold_truck(scene_object(), {Hold::Body, Hold::Controller});
    // Switched off so that the truck, once PlazaCall has freed it, is not caught again by the same
    // trigger.
    entering.get<hl::BoxCollider>()->set_enabled(false);
  }
}

void Playercontrolling::AttachTrailerOff() { popupattach->set_active(false); }

/*
 * Takes a truck out of the player's hands when it enters, shows a scene for it and gives it back
 * loaded at another place. The trigger reads the truck's number from the collider's tag and starts
 * the intro with that truck's scene and first wait; the intro leaves the payment panel up. From
 * there a cash payment or a granted reward starts the same loading sequence, which releases in
 * steps the holds placed on the truck before. Both ways in share a counter of running loadings,
 * which Cash consults before it charges.
 */
#include "missions/logs_entering.h"

#include "driving/game_play.h"
#include "driving/level_seletion.h"
#include "missions/mission_truck.h"
#include "missions/plaza_sceness.h"
#include "platform/anim/animator.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/object.h"
#include "platform/vehicle/vehicle_controller.h"

hl::Ref<LogsEntering> LogsEntering::instance;

HL_DECLARE(LogsEntering) {
  return hl::declare<LogsEntering>("LogsEntering")
      .static_field("instance", &LogsEntering::instance)
      .field("fade", &LogsEntering::fade)
      .field("ParkPoint", &LogsEntering::ParkPoint)
      .field("Logcanvas", &LogsEntering::Logcanvas)
      .field("crane", &LogsEntering::crane)
      .field("finalArrows", &LogsEntering::finalArrows)
      .field("oldarrows", &LogsEntering::oldarrows)
      .field("logscenes", &LogsEntering::logscenes)
      .field("cut1", &LogsEntering::cut1)
      .field("cut2", &LogsEntering::cut2)
      .field("sidLogPos", &LogsEntering::sidLogPos)
      .field("ActualspawnPos", &LogsEntering::ActualspawnPos)
      .op("Cash", &LogsEntering::Cash)
      .op("RewardAd", &LogsEntering::RewardAd)
      .op("Popup1", &LogsEntering::Popup1)
      .op("Popup2", &LogsEntering::Popup2)
      .op("Popup3", &LogsEntering::Popup3)
      .op("OnRewardSuccess", &LogsEntering::OnRewardSuccess)
      .op("fadekhtm", &LogsEntering::fadekhtm)
      .op("buttonclickwli", &LogsEntering::buttonclickwli)
      .op("Triggerr_Wali", &LogsEntering::Triggerr_Wali)
      .op("Triggerr_Wali_1", &LogsEntering::Triggerr_Wali_1)
      .op("Triggerr_Wali_2", &LogsEntering::Triggerr_Wali_2)
      .op("Triggerr_Wali_3", &LogsEntering::Triggerr_Wali_3)
      .op("Triggerr_Wali_4", &LogsEntering::Triggerr_Wali_4)
      .op("Triggerr_Wali_5", &LogsEntering::Triggerr_Wali_5)
      .on_reward(&LogsEntering::instance, &LogsEntering::buttonclickwli);
}

namespace {

using haulage::Hold;

constexpr int kLogTrucks = 6;
constexpr int kLogLoads = 3;

}  // namespace

// The intro and the loading sequence index these lists from 0 to 5 without a bounds test, so a
// list of five would be read past its end.
std::string LogsEntering::content_error() const {
  for (const auto* field : {&logscenes, &cut1, &cut2})
    if (field->size() < kLogTrucks) return "logscenes, cut1 and cut2 need six entries each";
  return {};
}

void LogsEntering::awake() { instance = hl::Ref<LogsEntering>(this); }

void LogsEntering::on_trigger_enter(hl::Collider& other) {
  const int n = haulage::truck_number(other.tag(), kLogTrucks);
  // Here 0 means that the tag is not one of the six trucks'; such a body leaves the yard as it
  // was.
  if (n == 0) return;
  hl::SceneObject& truck = haulage::level_truck();
  haulage::hold_truck(truck, {Hold::Controls});
  ParkPoint->set_active(false);
  haulage::hold_truck(truck, {Hold::Controller});
  // With its collider off, the yard takes no second entry while this one plays out.
  scene_object().get<hl::BoxCollider>()->set_enabled(false);
  haulage::hold_truck(truck, {Hold::Engine});
  // Truck numbers count from 1 and the method suffixes lag one behind: number 3 runs
  // Triggerr_Wali_2, which calls intro(3, 1.0) and shows logscenes[2]. Number 6 falls to the
  // default.
  switch (n) {
    case 1:
      start_sequence(Triggerr_Wali());
      break;
    case 2:
      start_sequence(Triggerr_Wali_1());
      break;
    case 3:
      start_sequence(Triggerr_Wali_2());
      break;
    case 4:
      start_sequence(Triggerr_Wali_3());
      break;
    case 5:
      start_sequence(Triggerr_Wali_4());
      break;
    default:
      start_sequence(Triggerr_Wali_5());
      break;
  }
}

// Truck 1 takes 0.5 + 1.0 + 4.0 + 1.0 = 6.5 game seconds and truck 3 takes 7.0. Logcanvas is still
// on at the end; buttonclickwli takes it off.
hl::Task LogsEntering::intro(int truck, double first_wait) {
  fade->set_active(true);
  Logcanvas->set_active(true);
  co_await hl::game_seconds(first_wait);
  hl::SceneObject& player = haulage::level_truck();
  haulage::put_at(player, *sidLogPos);
  co_await hl::game_seconds(1.0);
  haulage::hold_truck(player, {Hold::Body});
  logscenes[truck - 1]->set_active(true);
  co_await hl::game_seconds(4.0);
  fade->set_active(false);
  co_await hl::game_seconds(1.0);
  LevelSeletion::Instance->ABC();
}

// The two smaller trucks are parked sooner.
hl::Task LogsEntering::Triggerr_Wali() { return intro(1, 0.5); }
hl::Task LogsEntering::Triggerr_Wali_1() { return intro(2, 0.5); }
hl::Task LogsEntering::Triggerr_Wali_2() { return intro(3, 1.0); }
hl::Task LogsEntering::Triggerr_Wali_3() { return intro(4, 1.0); }
hl::Task LogsEntering::Triggerr_Wali_4() { return intro(5, 1.0); }
hl::Task LogsEntering::Triggerr_Wali_5() { return intro(6, 1.0); }

void LogsEntering::Cash() {
  // One payment per loading: the button does nothing while logs are being loaded.
  if (loadings_running_ > 0) return;
  haulage::pay_for_service();
  start_sequence(buttonclickwli());
}

void LogsEntering::RewardAd() { LevelSeletion::Instance->RewardAd(); }

void LogsEntering::Popup1() { LevelSeletion::Instance->ABC(); }
void LogsEntering::Popup2() { LevelSeletion::Instance->ABC(); }
void LogsEntering::Popup3() { LevelSeletion::Instance->ABC(); }

void LogsEntering::OnRewardSuccess() { start_sequence(buttonclickwli()); }

void LogsEntering::fadekhtm() { fade->set_active(false); }

hl::Task LogsEntering::buttonclickwli() {
  // This is a count, not a flag, because a reward starts a loading without consulting it; the
  // value is back at 0 only when the last running one has ended.
  ++loadings_running_;
  fade->set_active(true);
  Logcanvas->set_active(false);
  co_await hl::game_seconds(2.0);

  fade->set_active(false);
  // The truck's number is not carried over from the intro, so all six entries are switched, here
  // and for logscenes below.
  for (int i = 0; i < kLogTrucks; ++i) cut1[i]->set_active(false);
  for (int i = 0; i < kLogTrucks; ++i) cut2[i]->set_active(true);
  co_await hl::game_seconds(3.0);

  crane->get<hl::Animator>()->set_enabled(true);
  co_await hl::game_seconds(6.0);

  fade->set_active(true);
  co_await hl::game_seconds(2.0);

  for (int i = 0; i < kLogTrucks; ++i) logscenes[i]->set_active(false);
  // The logs now lie on the truck: the crane lets go of the ones it swung over.
  for (int i = 0; i < kLogTrucks; ++i) cut2[i]->set_active(false);
  fade->set_active(false);
  hl::SceneObject& player = haulage::level_truck();
  haulage::release_truck(player, {Hold::Controls});
  GamePlay::Instance->OnAdInit();
  // The logs belong to PlazaSceness, whose list must hold at least three entries; content_error
  // here checks only this class's own lists.
  for (int i = 0; i < kLogLoads; ++i) PlazaSceness::instance->WoodLogs[i]->set_active(true);
  // The truck is moved while its body is still held; the controller is released 0.5 game seconds
  // later, and the body and engine 1.0 after that.
  haulage::put_at(player, *ActualspawnPos);
  co_await hl::game_seconds(0.5);

  haulage::release_truck(player, {Hold::Controller});
  co_await hl::game_seconds(1.0);

  haulage::release_truck(player, {Hold::Body, Hold::Engine});
  finalArrows->set_active(true);
  oldarrows->set_active(false);
  --loadings_running_;
}

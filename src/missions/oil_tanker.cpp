/*
 * A truck that drives in is stopped and frozen, shown at the pump, moved to its exit mark and left
 * there under the payment panel. The panel is closed by Dollar, which takes coins, or by Reward,
 * which follows an advert, and both bring the driving controls back. The sequences act on
 * `player`, which update looks up again by tag, so after each wait they use the object found last.
 */
#include "missions/oil_tanker.h"

#include "driving/game_play.h"
#include "driving/level_seletion.h"
#include "missions/mission_truck.h"
#include "missions/plaza_sceness.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/context.h"
#include "platform/scene/object.h"
#include "platform/scene/world.h"
#include "platform/vehicle/vehicle_controller.h"

hl::Ref<OiLTanker> OiLTanker::instance;

HL_DECLARE(OiLTanker) {
  return hl::declare<OiLTanker>("OiLTanker")
      .static_field("instance", &OiLTanker::instance)
      .field("Oilscenes", &OiLTanker::Oilscenes)
      .field("player", &OiLTanker::player)
      .field("fade", &OiLTanker::fade)
      .field("parkpoint", &OiLTanker::parkpoint)
      .field("oldArrow", &OiLTanker::oldArrow)
      .field("FinalArrow", &OiLTanker::FinalArrow)
      .field("FuelPayCanvas", &OiLTanker::FuelPayCanvas)
      .field("sidOilPos", &OiLTanker::sidOilPos)
      .field("ActualspawnPos", &OiLTanker::ActualspawnPos)
      .op("PayDOllar", &OiLTanker::PayDOllar)
      .op("WatchAd", &OiLTanker::WatchAd)
      .op("OnRewardSuccess", &OiLTanker::OnRewardSuccess)
      .op("Reward", &OiLTanker::Reward)
      .op("Dollar", &OiLTanker::Dollar)
      .op("P1", &OiLTanker::P1)
      .op("P2", &OiLTanker::P2)
      .op("P3", &OiLTanker::P3)
      .on_reward(&OiLTanker::instance, &OiLTanker::Reward);
}

namespace {

using haulage::Hold;

constexpr int kOilTrucks = 3;

}  // namespace

std::string OiLTanker::content_error() const {
  // The scenes are indexed by truck number less one, so trucks 1 to 3 need entries 0 to 2.
  if (Oilscenes.size() < kOilTrucks) return "Oilscenes needs three entries";
  return {};
}

void OiLTanker::awake() { instance = hl::Ref<OiLTanker>(this); }

void OiLTanker::update() { player = context().world.find_with_tag("Player"); }

void OiLTanker::on_trigger_enter(hl::Collider& other) {
  const int n = haulage::truck_number(other.tag(), kOilTrucks);
  if (n == 0) return;
  oldArrow->set_active(false);
  // With the box off, the truck cannot start a second filling while it is being moved around the
  // pump.
  scene_object().get<hl::BoxCollider>()->set_enabled(false);
  parkpoint->set_active(false);
  haulage::hold_truck(*player, {Hold::Engine, Hold::Controls});
  haulage::controller_of(*player).set_speed(0.0f);
  haulage::hold_truck(*player, {Hold::Body});
  switch (n) {
    case 1:
      start_sequence(P1());
      break;
    case 2:
      start_sequence(P2());
      break;
    // truck_number has already limited n to 1, 2 or 3, so this case is truck 3.
    default:
      start_sequence(P3());
      break;
  }
}

// The fade covers the jump to sidOilPos for one game second and the scene plays on for five more,
// so the panel appears at 6 seconds. Truck 2, for example, uses Oilscenes[1]. The engine comes
// back at the end, but the driving controls stay hidden until Dollar or Reward.
hl::Task OiLTanker::filling(int truck) {
  fade->set_active(true);
  haulage::put_at(*player, *sidOilPos);
  Oilscenes[truck - 1]->set_active(true);
  co_await hl::game_seconds(1.0);

  fade->set_active(false);
  co_await hl::game_seconds(5.0);

  FuelPayCanvas->set_active(true);
  Oilscenes[truck - 1]->set_active(false);
  haulage::release_truck(*player, {Hold::Engine});
  haulage::put_at(*player, *ActualspawnPos);
  // From here on the brake set by this release, not a frozen body, keeps the truck at its mark
  // while the panel is up.
  haulage::release_truck(*player, {Hold::Body});
}

hl::Task OiLTanker::P1() { return filling(1); }
hl::Task OiLTanker::P2() { return filling(2); }
hl::Task OiLTanker::P3() { return filling(3); }

void OiLTanker::PayDOllar() {
  // One payment per filling: presses while the payment goes through take nothing.
  if (paying_) return;
  start_sequence(Dollar());
}

hl::Task OiLTanker::Dollar() {
  paying_ = true;
  haulage::pay_for_service();
  haulage::release_truck(*player, {Hold::Controller});
  co_await hl::game_seconds(0.5);

  // filling has already given the body back, so that step does nothing here unless the body is
  // kinematic again.
  haulage::release_truck(*player, {Hold::Engine, Hold::Body, Hold::Controls});
  FinalArrow->set_active(true);
  FuelPayCanvas->set_active(false);
  // The flag drops only after the panel is hidden, which keeps the whole sequence closed to a
  // second payment.
  paying_ = false;
}

void OiLTanker::WatchAd() { LevelSeletion::Instance->RewardAd(); }

void OiLTanker::OnRewardSuccess() { start_sequence(Reward()); }

// Takes no coins. It is started by OnRewardSuccess and is also the handler registered with
// on_reward, so it must not rely on work done in OnRewardSuccess alone.
hl::Task OiLTanker::Reward() {
  haulage::release_truck(*player, {Hold::Controller});
  haulage::controller_of(*player).set_speed(0.0f);
  haulage::release_truck(*player, {Hold::Engine});
  co_await hl::game_seconds(0.5);

  haulage::release_truck(*player, {Hold::Body, Hold::Controls});
  FinalArrow->set_active(true);
  FuelPayCanvas->set_active(false);
  GamePlay::Instance->OnAdInit();
}

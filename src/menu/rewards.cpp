/*
 * Pays for watched adverts with trucks or coins. Each truck's remaining count lives in storage,
 * seeded once by CheckCarAdNo and copied into GiveRewardAdNo by CheckRewardADNo. The two On
 * methods need a connection and pass the advert service one action for the reward and one for
 * failure; the reward action then updates storage and the showroom.
 */
#include "core/keys.h"
#include "core/services.h"
#include "menu/main_menu.h"
#include "platform/ads/ad_service.h"
#include "platform/device/device.h"
#include "platform/scene/context.h"
#include "platform/scene/object.h"
#include "platform/store/prefs.h"
#include "platform/ui/widgets.h"

namespace {

constexpr int kFreeCoins = 1000;  // what one free-coins advert pays

std::string reward_key(int truck) { return haulage::key::per_truck(haulage::key::reward_car, truck); }

}  // namespace

void MainMenu::CheckCarAdNo() {
  hl::Prefs& prefs = context().prefs;
  // The flag makes this a one-time seeding, so counts already worked down are not reset when the
  // menu is enabled again. It is written last, after all three counters.
  if (prefs.get_int(haulage::key::car_reward_ad) != 0) return;
  for (int truck = 0; truck < 3; ++truck) prefs.set_int(reward_key(truck), GiveRewardAdNo.at(truck));
  prefs.set_int(haulage::key::car_reward_ad, 1);
}

void MainMenu::CheckRewardADNo() {
  // The list entry is overwritten with the stored count, so later checks of GiveRewardAdNo see the
  // progress made.
  int& left = GiveRewardAdNo.at(carNumber);
  left = context().prefs.get_int(reward_key(carNumber));
  RewardAdText->set_text(std::to_string(left));
}

void MainMenu::OnCarRewardAd() {
  if (!haulage::online()) {
    InternetPanel->set_active(true);
    return;
  }
  const int left = GiveRewardAdNo.at(carNumber);
  // The text follows the rule in VSGiveCarReward: 3 left gives "1 of 3 adverts for this truck", 1
  // left gives "This truck unlocks".
  std::string what = left > 1 ? "1 of " + std::to_string(left) + " adverts for this truck" : "This truck unlocks";
  hl::AdService::Instance->show_rewarded(hl::ad_action(*this, &MainMenu::VSGiveCarReward, std::move(what)),
                                         hl::ad_action(*this, &MainMenu::RewardFail));
}

void MainMenu::OnFreeRewardAd() {
  if (!haulage::online()) {
    InternetPanel->set_active(true);
    return;
  }
  hl::AdService::Instance->show_rewarded(
      hl::ad_action(*this, &MainMenu::GiveFreeReward, "+" + std::to_string(kFreeCoins) + " coins"),
      hl::ad_action(*this, &MainMenu::RewardFail));
}

// The advert watched while the counter shows 1 (or less) unlocks the truck; the counter
// itself stays where it is.
void MainMenu::VSGiveCarReward() {
  // From 3, two adverts bring the count to 2 and then 1, and the third unlocks.
  if (GiveRewardAdNo.at(carNumber) > 1) {
    haulage::key::add(reward_key(carNumber), -1);
    CheckRewardADNo();
    return;
  }
  // Ownership is stored first because CheckCarPurchase reads it back to choose the buttons.
  context().prefs.set_int(haulage::key::per_truck(haulage::key::buy_vehicle, carNumber), 1);
  CheckCarPurchase();
}

void MainMenu::GiveFreeReward() { haulage::key::add(haulage::key::coins, kFreeCoins); }

void MainMenu::RewardFail() { AdnotavailPanel->set_active(true); }

void MainMenu::Ad(std::string address) { context().device.open_url(address); }

hl::Task MainMenu::SetOffCongPanel() {
  CongrtsCarUnlockText->set_active(true);
  co_await hl::real_seconds(3);
  CongrtsCarUnlockText->set_active(false);
}

/*
 * Steps through the trucks, shows whether the current one can be driven or bought, and sells it
 * for coins. carNumber picks the entry in the truck, price and advert lists alike, and ownership
 * is read from storage each time. A change therefore has to be stored before SelectCar or
 * CheckCarPurchase redraws the buttons.
 */
#include "core/keys.h"
#include "menu/main_menu.h"
#include "platform/scene/context.h"
#include "platform/scene/object.h"
#include "platform/store/prefs.h"
#include "platform/ui/widgets.h"

namespace {

bool owned(int truck) { return hl::prefs().get_int(haulage::key::per_truck(haulage::key::buy_vehicle, truck)) == 1; }

}  // namespace

// The showroom knows the ownership of trucks 0 to 2 only; truck 0 is always owned.
void MainMenu::SelectCar() {
  // The locked look is set first and undone by show_car_as_owned, so buttons left over from the
  // previous truck cannot remain.
  Lock->set_active(true);
  Buy->set_active(true);
  CarReward->set_active(true);
  VSPlay->set_active(false);
  if (carNumber == 0 || ((carNumber == 1 || carNumber == 2) && owned(carNumber))) show_car_as_owned();
}

void MainMenu::show_car_as_owned() {
  VSPlay->set_active(true);
  Lock->set_active(false);
  Buy->set_active(false);
  CarReward->set_active(false);
  // The price is cleared in the list as well, so stepping back to an owned truck finds 0 there.
  TotalCarPrice.at(carNumber) = 0;
  CoinsCars->set_text("$ PURCHASED");
}

void MainMenu::step_car(int delta) {
  int count = static_cast<int>(TotalCars.size());
  carNumber += delta;
  // Wraps at both ends: with three trucks, 2 plus 1 gives 3 and becomes 0, and 0 minus 1 becomes
  // 2. This suits steps of one.
  if (carNumber >= count) carNumber = 0;
  if (carNumber < 0) carNumber = count - 1;
  SetOffCars();
  TotalCars.at(carNumber)->set_active(true);
  // The price is written before SelectCar, which replaces it with the purchased text for an owned
  // truck.
  CoinsCars->set_text(std::to_string(TotalCarPrice.at(carNumber)) + "$");
  CheckRewardADNo();
  SelectCar();
}

void MainMenu::CarNumberIncrease() { step_car(1); }
void MainMenu::CarNumberDecrease() { step_car(-1); }

void MainMenu::SetOffCars() {
  for (const hl::ObjectRef& car : TotalCars) car->set_active(false);
}

void MainMenu::BuyMethod() {
  bool present = carNumber >= 0 && carNumber < static_cast<int>(TotalCars.size()) && TotalCars[carNumber];
  // A missing truck gets the same message as too few coins. A balance equal to the price is enough
  // and leaves 0.
  if (!present || TotalScore < TotalCarPrice.at(carNumber)) {
    start_sequence(NotEnoughLoad());
    return;
  }
  TotalScore -= TotalCarPrice[carNumber];
  context().prefs.set_int(haulage::key::per_truck(haulage::key::buy_vehicle, carNumber), 1);
  context().prefs.set_int(haulage::key::coins, TotalScore);
  // Shows the new balance now; update would otherwise do so on its next run.
  totalCoins->set_text(std::to_string(TotalScore) + "$");
  TotalCarPrice[carNumber] = 0;
  CoinsCars->set_text(std::to_string(TotalCarPrice[carNumber]) + "$");
  start_sequence(successLoad());
  // Must follow the ownership write above, which it reads for trucks 1 and 2.
  SelectCar();
}

hl::Task MainMenu::successLoad() {
  successMsg->set_active(true);
  co_await hl::game_seconds(2);
  successMsg->set_active(false);
}

hl::Task MainMenu::NotEnoughLoad() {
  notEnoughMsg->set_active(true);
  co_await hl::game_seconds(2);
  notEnoughMsg->set_active(false);
}

// Redraws the buttons after a rewarded unlock and starts the congratulation message; a truck not
// owned gets its price and advert count back on show.
void MainMenu::CheckCarPurchase() {
  if (owned(carNumber)) {
    CoinsCars->set_text("$ Purchased");
    VSPlay->set_active(true);
    Buy->set_active(false);
    CarReward->set_active(false);
    start_sequence(SetOffCongPanel());
    return;
  }
  CoinsCars->set_text(std::to_string(TotalCarPrice.at(carNumber)));
  VSPlay->set_active(false);
  Buy->set_active(true);
  CarReward->set_active(true);
  CheckRewardADNo();
}

/*
 * Lets the player page through trucks, buy them from a stored balance and store the one to drive.
 * Paging and buying change the index, the stored flags and the price list; the per-frame update
 * then reads the balance and flags back and sets the lock and buttons from them. CarLock, which
 * update sets, decides whether play stores the selection or opens the no-cash panel.
 */
#include "menu/vehicle_selection.h"

#include "core/keys.h"
#include "platform/scene/context.h"
#include "platform/scene/object.h"
#include "platform/store/prefs.h"
#include "platform/ui/widgets.h"

HL_DECLARE(VehicleSelection) {
  return hl::declare<VehicleSelection>("VehicleSelection")
      .field("TotalScoreText", &VehicleSelection::TotalScoreText)
      .field("CarPriceText", &VehicleSelection::CarPriceText)
      .field("TotalScore", &VehicleSelection::TotalScore)
      .field("TotalCarPrice", &VehicleSelection::TotalCarPrice)
      .field("TotalCars", &VehicleSelection::TotalCars)
      .field("CarIndex", &VehicleSelection::CarIndex)
      .field("NoCashPanel", &VehicleSelection::NoCashPanel)
      .field("Lock", &VehicleSelection::Lock)
      .field("CarBuy", &VehicleSelection::CarBuy)
      .field("Play", &VehicleSelection::Play)
      .field("CarLock", &VehicleSelection::CarLock)
      .op("RightBtn", &VehicleSelection::RightBtn)
      .op("LeftBtn", &VehicleSelection::LeftBtn)
      .op("PlayBtn", &VehicleSelection::PlayBtn)
      .op("BuyBtn", &VehicleSelection::BuyBtn)
      .op("BuyAllCars", &VehicleSelection::BuyAllCars);
}

namespace {
std::string buy_key(int truck) { return haulage::key::per_truck(haulage::key::buy_vehicle, truck); }
}  // namespace

std::string VehicleSelection::content_error() const {
  if (TotalCarPrice.size() < TotalCars.size()) return "TotalCarPrice needs a price for every truck of TotalCars";
  return {};
}

void VehicleSelection::on_enable() { TotalCars.at(CarIndex)->set_active(true); }

void VehicleSelection::update() {
  // The stored balance replaces the field every frame, so a change to TotalScore lasts only if it
  // is also written to the store, as BuyBtn does.
  TotalScore = context().prefs.get_int(haulage::key::score);
  TotalScoreText->set_text(std::to_string(TotalScore) + "$");
  // Each frame starts from locked, and the branch below undoes that for an owned truck; truck 0
  // needs no stored flag.
  Lock->set_active(true);
  CarBuy->set_active(true);
  Play->set_active(false);
  CarLock = true;
  if (CarIndex == 0 || (CarIndex >= 1 && CarIndex <= 4 && context().prefs.get_int(buy_key(CarIndex)) == 1)) {
    Lock->set_active(false);
    CarBuy->set_active(false);
    Play->set_active(true);
    CarLock = false;
    TotalCarPrice.at(CarIndex) = 0;
    CarPriceText->set_text("PURCHASED");
  }
}

void VehicleSelection::step(int delta) {
  int count = static_cast<int>(TotalCars.size());
  CarIndex += delta;
  // One step past either end wraps round: with five trucks, 4 + 1 = 5 becomes 0, and 0 - 1 = -1
  // becomes 4.
  if (CarIndex >= count) CarIndex = 0;
  if (CarIndex < 0) CarIndex = count - 1;
  for (const hl::ObjectRef& car : TotalCars) car->set_active(false);
  TotalCars.at(CarIndex)->set_active(true);
  CarPriceText->set_text(std::to_string(TotalCarPrice.at(CarIndex)) + "$");
}

void VehicleSelection::RightBtn() { step(1); }
void VehicleSelection::LeftBtn() { step(-1); }

void VehicleSelection::PlayBtn() {
  if (CarLock)
    NoCashPanel->set_active(true);
  else
    context().prefs.set_int(haulage::key::vehicle, CarIndex);
}

void VehicleSelection::BuyBtn() {
  bool present = CarIndex >= 0 && CarIndex < static_cast<int>(TotalCars.size()) && TotalCars[CarIndex];
  // The balance may equal the price: 500 against 500 buys and leaves 0. The presence test comes
  // first, so no price is looked up with an index outside TotalCars.
  if (!present || TotalScore < TotalCarPrice.at(CarIndex)) {
    NoCashPanel->set_active(true);
    return;
  }
  TotalScore -= TotalCarPrice[CarIndex];
  context().prefs.set_int(buy_key(CarIndex), 1);
  context().prefs.set_int(haulage::key::score, TotalScore);
  TotalScoreText->set_text(std::to_string(TotalScore) + "$");
  // With the price at 0, another press on this truck subtracts nothing.
  TotalCarPrice[CarIndex] = 0;
  CarPriceText->set_text(std::to_string(TotalCarPrice[CarIndex]) + "$");
}

void VehicleSelection::BuyAllCars() {
  for (int truck = 0; truck <= 4; ++truck) context().prefs.set_int(buy_key(truck), 1);
}

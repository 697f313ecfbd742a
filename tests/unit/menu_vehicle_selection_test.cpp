// The simpler showroom: its own balance "Score", ownership of trucks 0 to 4 checked every
// frame, its purchase and its play button.
#include <gtest/gtest.h>

#include "menu/vehicle_selection.h"
#include "menu_fixture.h"
#include "platform/ui/widgets.h"

namespace game::test {
namespace {

// Builds the showroom by hand under an inactive root, fills in its references, then activates the
// root and runs a frame, so the component never starts half wired. The tests set keys or CarIndex,
// run a frame for the ownership check to notice, and then press the buttons. A button's own
// effects are read without a further frame.
class Selection : public GameTest {
 protected:
  Selection() {
    open("GamePlay");
    hl::SceneObject& root = engine.world.create("Selection");
    root.set_active(false);
    vs = &root.add<VehicleSelection>();
    auto child = [&](const char* name) { return hl::ObjectRef(&engine.world.create(name, &root)); };
    vs->TotalScoreText = &child("Score")->add<hl::Text>();
    vs->CarPriceText = &child("Price")->add<hl::Text>();
    for (int i = 0; i < 6; ++i) {
      hl::ObjectRef car = child(("Car" + std::to_string(i)).c_str());
      car->set_active(false);
      vs->TotalCars.push_back(car);
      // Truck i costs 1000 times i: truck 2 is 2000 and truck 5 is 5000.
      vs->TotalCarPrice.push_back(1000 * i);
    }
    vs->NoCashPanel = child("NoCash");
    vs->NoCashPanel->set_active(false);
    vs->Lock = child("Lock");
    vs->CarBuy = child("Buy");
    vs->Play = child("Play");
    root.set_active(true);
    frames(1);
  }
  VehicleSelection* vs = nullptr;
};

// Truck 0 counts as owned although the test writes no key for it, while truck 5 stays locked even
// with BuyVehicle5 set to 1. Truck 3 shows that the key does count inside the range.
TEST_F(Selection, KnowsOwnershipOfTrucksZeroToFour) {
  engine.store->set_int("BuyVehicle3", 1);
  engine.store->set_int("BuyVehicle5", 1);
  struct Case {
    int index;
    bool owned;
  };
  const Case cases[] = {{0, true}, {1, false}, {3, true}, {5, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    vs->CarIndex = c.index;
    frames(1);
    EXPECT_EQ(!vs->CarLock, c.owned);
    EXPECT_EQ(vs->Play->active_self(), c.owned);
    EXPECT_EQ(vs->Lock->active_self(), !c.owned);
    EXPECT_EQ(vs->CarBuy->active_self(), !c.owned);
    if (c.owned) {
      EXPECT_EQ(vs->CarPriceText->text, "PURCHASED");
    }
  }
}

// Six trucks: left from 0 wraps to 5 and right from 5 wraps to 0. No frame runs in between, so the
// buttons themselves switch the models and the price text.
TEST_F(Selection, ArrowsWrapAndShowOneTruck) {
  vs->LeftBtn();
  EXPECT_EQ(vs->CarIndex, 5);
  EXPECT_TRUE(vs->TotalCars[5]->active_self());
  EXPECT_FALSE(vs->TotalCars[0]->active_self());
  EXPECT_EQ(vs->CarPriceText->text, "5000$");
  vs->RightBtn();
  EXPECT_EQ(vs->CarIndex, 0);
}

TEST_F(Selection, BuysWithItsOwnBalance) {
  // Plenty of coins, so a purchase that drew on this balance would go through and be noticed.
  engine.store->set_int("coins", 99999);
  // One short of the 2000 that truck 2 costs; the exact price is tried further down.
  engine.store->set_int("Score", 1999);
  vs->CarIndex = 2;
  frames(1);
  vs->BuyBtn();
  EXPECT_TRUE(vs->NoCashPanel->active_self());
  EXPECT_EQ(prefs().get_int("BuyVehicle2"), 0);
  // Hidden by hand, so the last check can tell whether the second purchase opens it again.
  vs->NoCashPanel->set_active(false);

  engine.store->set_int("Score", 2000);
  frames(1);
  EXPECT_EQ(vs->TotalScoreText->text, "2000$");
  vs->BuyBtn();
  EXPECT_EQ(prefs().get_int("Score"), 0);
  EXPECT_EQ(prefs().get_int("BuyVehicle2"), 1);
  EXPECT_EQ(prefs().get_int("coins"), 99999);
  // Read before the next frame's ownership check, which would put PURCHASED here.
  EXPECT_EQ(vs->CarPriceText->text, "0$");
  EXPECT_FALSE(vs->NoCashPanel->active_self());
}

// Pressing play on a locked truck opens the no-cash panel and leaves Vehicle unwritten. Buying all
// covers keys 0 to 4 and leaves truck 5 alone, in line with the range of the ownership check.
TEST_F(Selection, PlayWritesTheChoiceOnlyForAnOwnedTruck) {
  vs->CarIndex = 4;
  frames(1);
  vs->PlayBtn();
  EXPECT_TRUE(vs->NoCashPanel->active_self());
  EXPECT_FALSE(engine.store->has_key("Vehicle"));
  vs->BuyAllCars();
  for (int i = 0; i <= 4; ++i) EXPECT_EQ(prefs().get_int("BuyVehicle" + std::to_string(i)), 1) << i;
  EXPECT_EQ(prefs().get_int("BuyVehicle5"), 0);
  // Lets the ownership check see the new keys; the lock from the earlier frame still stands until
  // then.
  frames(1);
  vs->PlayBtn();
  EXPECT_EQ(prefs().get_int("Vehicle"), 4);
}

}  // namespace
}  // namespace game::test

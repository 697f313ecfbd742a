// The pay-or-watch popup of the driving scene: paying takes 200 coins whatever the balance,
// and its access point answers "gone" once its scene is left.
#include <gtest/gtest.h>

#include "core/ad_hooks.h"
#include "menu_fixture.h"

namespace game::test {
namespace {

class Popup : public GameTest {
 protected:
  Popup() { open("GamePlay"); }
  Adscallingmm& make(const char* name) {
    hl::SceneObject& o = engine.world.create(name);
    auto& popup = o.add<Adscallingmm>();
    popup.PopupPanel = &engine.world.create(std::string(name) + "Panel");
    return popup;
  }
};

TEST_F(Popup, CashTakes200EvenBelowThePriceAndClosesThePopup) {
  Adscallingmm& popup = make("Toll");
  for (int coins : {1000, 150, -100}) {
    SCOPED_TRACE(coins);
    engine.store->set_int("coins", coins);
    popup.PopupPanel->set_active(true);
    popup.Cash();
    EXPECT_EQ(prefs().get_int("coins"), coins - 200);
    EXPECT_FALSE(popup.PopupPanel->active_self());
  }
}

TEST_F(Popup, RewardSuccessClosesThePopup) {
  Adscallingmm& popup = make("Toll");
  popup.OnRewardSuccess();
  EXPECT_FALSE(popup.PopupPanel->active_self());
  EXPECT_EQ(prefs().get_int("coins"), 0);
}

TEST_F(Popup, LastCreatedPopupIsTheInstanceUntilItsSceneGoes) {
  make("First");
  Adscallingmm& second = make("Second");
  EXPECT_EQ(Adscallingmm::instance.get(), &second);
  open("MainMenu");
  EXPECT_FALSE(Adscallingmm::instance);
}

}  // namespace
}  // namespace game::test

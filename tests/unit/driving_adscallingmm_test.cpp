// The pay-or-watch popup of the driving scene: paying takes 200 coins whatever the balance,
// watching needs the scene's level set-up, and its access point answers "gone" once its
// scene is left.
#include <gtest/gtest.h>

#include "driving/adscallingmm.h"
#include "menu_fixture.h"
#include "platform/scene/errors.h"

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

TEST_F(Popup, WatchingOutsideTheDrivingSceneNamesTheMissingLevelSetUp) {
  open("MainMenu");
  Adscallingmm& popup = make("Toll");
  try {
    popup.Reward();
    FAIL() << "no level set-up to show the advert";
  } catch (const hl::MissingReference& e) {
    EXPECT_STREQ(e.what(), "LevelSeletion.Instance is gone");
  }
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

// Start-up: the one-time starting grant, the entry components and the fixed waits of the
// splash and the loading screens.
#include <gtest/gtest.h>

#include "core/boot.h"
#include "menu_fixture.h"

namespace game::test {
namespace {

class Boot : public GameTest {};

TEST_F(Boot, StartingGrantIsPaidOncePerInstallation) {
  struct Case {
    int give_reward;
    int coins;
    int coins_after;
    int give_reward_after;
  };
  const Case cases[] = {
      {0, 0, 500, 2},      // fresh installation
      {1, 40, 540, 2},     // the grant was due when the game stopped
      {2, 500, 500, 2},    // already paid
      {2, -300, -300, 2},  // a negative balance is not topped up
      {7, 10, 10, 7},      // an unknown state pays nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("GiveReward " + std::to_string(c.give_reward));
    engine.store->set_int("GiveReward", c.give_reward);
    engine.store->set_int("coins", c.coins);
    open("SplashScene");
    frames(1);
    EXPECT_EQ(prefs().get_int("coins"), c.coins_after);
    EXPECT_EQ(prefs().get_int("GiveReward"), c.give_reward_after);
  }
}

TEST_F(Boot, SplashRunsTheGameClockAndWaitsSevenSeconds) {
  engine.clock.set_scale(0.0);
  open("SplashScene");
  frames(1);
  EXPECT_EQ(engine.clock.scale(), 1.0);
  frames(419);
  EXPECT_EQ(engine.scenes->active_name(), "SplashScene");
  frames(1);
  EXPECT_EQ(engine.scenes->active_name(), "MenuLoading");
}

TEST_F(Boot, EntriesOpenTheSplash) {
  open("Boot");
  frames(1);
  EXPECT_EQ(engine.scenes->active_name(), "SplashScene");

  open("MenuLoading");
  engine.world.create("Entry").add<SceneLoad>();
  frames(1);
  EXPECT_EQ(engine.scenes->active_index(), 1);
  EXPECT_EQ(engine.scenes->active_name(), "SplashScene");
}

TEST_F(Boot, LoadingScreensOpenTheirSceneAfterTheirWait) {
  struct Case {
    const char* scene;
    int frames;
    const char* next;
  };
  const Case cases[] = {{"MenuLoading", 360, "MainMenu"}, {"GameLoading", 180, "GamePlay"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    open(c.scene);
    frames(c.frames);
    EXPECT_EQ(engine.scenes->active_name(), c.scene);
    frames(1);
    EXPECT_EQ(engine.scenes->active_name(), c.next);
  }
}

TEST_F(Boot, MenuLoadingScreenResetsTheMasterVolume) {
  engine.store->set_float("Vvalue", 0.3f);
  open("MenuLoading");
  frames(1);
  EXPECT_EQ(prefs().get_float("Vvalue"), 1.0f);
}

}  // namespace
}  // namespace game::test

// Shortcuts of the control map: Escape pauses and resumes the drive and steps back through
// the menu's panels; each press acts once, however long the key is held.
#include <gtest/gtest.h>

#include <initializer_list>

#include "platform/engine.h"
#include "platform/scene/scene_manager.h"

namespace {

struct Shortcuts : ::testing::Test {
  hl::Engine engine{hl::EngineOptions{HAULAGE_DATA_DIR, "", true, 1}};
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.run_frame(1.0 / 60);
  }
  // Escape holds pause and back at once.
  void tap(std::initializer_list<const char*> actions) {
    for (const char* a : actions) engine.input.keys_held.insert(a);
    frames(3);
    for (const char* a : actions) engine.input.keys_held.erase(a);
    frames(1);
  }
  void tap(const char* action) { tap({action}); }
  bool active(const char* name) { return engine.world.find_by_name(name)->active_in_hierarchy(); }
};

TEST_F(Shortcuts, PauseTogglesThePausePanel) {
  engine.device.internet_reachable = false;
  engine.scenes->open_now("GamePlay");
  frames(2);
  tap("pause");
  EXPECT_TRUE(active("PausePanel"));
  EXPECT_EQ(engine.clock.scale(), 0.0);
  tap("pause");
  EXPECT_FALSE(active("PausePanel"));
  EXPECT_EQ(engine.clock.scale(), 1.0);
}

// Online, resuming shows the loading panel and an advert first; the back half of the same
// press must not pause again under it, which left the loading panel waiting on a stopped clock.
TEST_F(Shortcuts, EscapePausesAndResumesWithOnePressEach) {
  engine.device.internet_reachable = true;
  engine.scenes->open_now("GamePlay");
  frames(2);
  tap({"pause", "back"});
  EXPECT_TRUE(active("PausePanel"));
  tap({"pause", "back"});
  EXPECT_EQ(engine.clock.scale(), 1.0);
  frames(4 * 60);
  EXPECT_FALSE(active("PausePanel"));
  EXPECT_FALSE(active("LoadingPanel"));
  EXPECT_EQ(engine.clock.scale(), 1.0);
}

TEST_F(Shortcuts, BackStepsOutOfTheMenuPanels) {
  engine.scenes->open_now("MainMenu");
  frames(2);
  engine.world.find_by_name("StartPanel")->set_active(false);
  engine.world.find_by_name("HomePanel")->set_active(true);
  tap("back");
  EXPECT_TRUE(active("QuitPanel"));
  tap("back");
  EXPECT_FALSE(active("QuitPanel"));
  EXPECT_TRUE(active("HomePanel"));
}

}  // namespace

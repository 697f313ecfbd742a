// Animation states that move their object: the driving scene's speed panel slides out over
// its state's length when its handle is pressed, and back when pressed again.
#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/scene/scene_manager.h"

namespace {

TEST(AnimatorMotion, SpeedPanelSlidesOutAndBack) {
  hl::Engine engine{hl::EngineOptions{HAULAGE_DATA_DIR, "", true, 1}};
  engine.device.internet_reachable = false;
  engine.scenes->open_now("GamePlay");
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) engine.run_frame(1.0 / 60);
  };
  frames(1);
  hl::SceneObject& panel = *engine.world.find_by_name("SpeedPanel");
  const hl::ClassInfo& game_play = *hl::ClassRegistry::get().find("GamePlay");
  auto press_handle = [&] {
    hl::Component* c = engine.world.find_component(game_play, false);
    game_play.find_op("SPeedHandlingButnON")->call(*c, {});
  };
  EXPECT_FLOAT_EQ(panel.local_position().x, -240.0f);
  press_handle();
  frames(15);
  EXPECT_GT(panel.local_position().x, -240.0f);
  EXPECT_LT(panel.local_position().x, 0.0f);
  frames(30);
  EXPECT_FLOAT_EQ(panel.local_position().x, 0.0f);
  press_handle();
  frames(31);
  EXPECT_FLOAT_EQ(panel.local_position().x, -240.0f);
}

}  // namespace

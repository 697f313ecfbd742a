// Every level shows its start panel, at once or after its opening film, and a tap on its Start
// button reaches the button from the first frame the panel shows: nothing the level shows as
// it opens (its fade from black) lies over the panel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu/main_menu.h"
#include "menu_fixture.h"
#include "platform/scene/world.h"
#include "platform/ui/layout.h"
#include "platform/ui/widgets.h"

namespace game::test {
namespace {

class LevelStartPanel : public GameTest {
 protected:
  ~LevelStartPanel() override { MainMenu::levelNo = 0; }
};

TEST_F(LevelStartPanel, TakesATapFromTheFirstFrameItShows) {
  const glm::vec2 canvas(1280.0f, 720.0f);
  std::vector<hl::SceneObject*> order;
  for (int level = 1; level <= 20; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    MainMenu::levelNo = level;
    open("GamePlay");
    frames(1);
    hl::SceneObject* root = engine.world.find_by_name("Level" + std::to_string(level));
    ASSERT_TRUE(root);
    hl::ObjectRef start = root->find_child("Intro");
    if (start) start = start->find_child("StartPanel");
    if (start) start = start->find_child("Start");
    ASSERT_TRUE(start);
    for (int frame = 0; frame < 60 * 60 && !start->active_in_hierarchy(); ++frame) frames(1);
    ASSERT_TRUE(start->active_in_hierarchy()) << "no start panel within a minute";
    hl::Button* button = start->get<hl::Button>();
    ASSERT_TRUE(button);
    hl::widget_draw_order(engine.world, order);
    const glm::vec4 r = hl::layout_rect(*button, canvas);
    EXPECT_EQ(hl::hit_test(order, canvas, {r.x + r.z / 2, r.y + r.w / 2}).button, button);
  }
}

}  // namespace
}  // namespace game::test

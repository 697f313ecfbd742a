// Pieces shown along with a panel: they come with it and go with it, each time, whether the
// panel itself or the screen holding it changes.
#include <gtest/gtest.h>

#include "built_scene_fixture.h"
#include "core/shows_along.h"

namespace game::test {
namespace {

class ShowsAlongTest : public BuiltSceneTest {};

TEST_F(ShowsAlongTest, ThePiecesFollowThePanelEveryTime) {
  hl::SceneObject& screen = make("Screen");
  hl::SceneObject& panel = make("Counters", false, hl::ObjectRef(&screen));
  hl::SceneObject& bar = make("FillBar", false);
  hl::SceneObject& gauge = make("Speedometer", true);  // a piece the scene left on goes too
  hl::SceneObject& reading = make("Speed", true, hl::ObjectRef(&gauge));
  panel.add<ShowsAlong>().Shows = {hl::ObjectRef(&bar), hl::ObjectRef(&gauge), hl::ObjectRef()};
  frames(1);
  EXPECT_TRUE(gauge.active_self()) << "a panel never shown has not hidden anything yet";

  struct Step {
    const char* what;
    hl::SceneObject* object;
    bool on;
    bool shown;
  };
  const Step steps[] = {
      {"the panel comes up", &panel, true, true},       {"the panel goes", &panel, false, false},
      {"the panel comes up again", &panel, true, true}, {"the screen holding it goes", &screen, false, false},
      {"the screen comes back", &screen, true, true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.object->set_active(s.on);
    EXPECT_EQ(bar.active_self(), s.shown);
    EXPECT_EQ(gauge.active_self(), s.shown);
    EXPECT_EQ(reading.active_in_hierarchy(), s.shown);
  }
}

TEST_F(ShowsAlongTest, APieceGoneMeanwhileIsLeftAlone) {
  hl::SceneObject& panel = make("Counters", false);
  hl::ObjectRef bar = ref("FillBar");
  hl::ObjectRef gauge = ref("Speedometer");
  panel.add<ShowsAlong>().Shows = {bar, gauge};
  panel.set_active(true);
  engine.world.destroy(bar);
  frames(1);
  ASSERT_FALSE(bar);
  panel.set_active(false);
  EXPECT_FALSE(gauge->active_self());
}

}  // namespace
}  // namespace game::test

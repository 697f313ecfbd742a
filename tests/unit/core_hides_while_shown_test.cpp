// A panel that hides other objects while it shows: they go when it comes up and come back
// when it goes, each time, and what was hidden before it came up stays hidden; notices it
// closes go for good.
#include <gtest/gtest.h>

#include "built_scene_fixture.h"
#include "core/hides_while_shown.h"

namespace game::test {
namespace {

class HidesWhileShownTest : public BuiltSceneTest {};

TEST_F(HidesWhileShownTest, WhatItHidWhileUpComesBackWhenItGoes) {
  hl::SceneObject& dashboard = make("Dashboard");
  hl::SceneObject& gauge = make("Gauge", true, hl::ObjectRef(&dashboard));
  hl::SceneObject& drawer = make("Drawer", false);  // closed before the panel came up
  hl::SceneObject& panel = make("Panel", false);
  panel.add<HidesWhileShown>().Hides = {hl::ObjectRef(&dashboard), hl::ObjectRef(&drawer), hl::ObjectRef()};
  frames(1);
  EXPECT_TRUE(dashboard.active_self()) << "a hidden panel takes no room";

  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    panel.set_active(true);
    EXPECT_FALSE(dashboard.active_self());
    EXPECT_FALSE(gauge.active_in_hierarchy());
    panel.set_active(false);
    EXPECT_TRUE(dashboard.active_self());
    EXPECT_TRUE(gauge.active_in_hierarchy());
    EXPECT_FALSE(drawer.active_self());
  }

  // Hidden with its parent (a screen put away) counts as going.
  hl::SceneObject& screen = make("Screen");
  hl::SceneObject& popup = make("Popup", false, hl::ObjectRef(&screen));
  popup.add<HidesWhileShown>().Hides = {hl::ObjectRef(&dashboard)};
  popup.set_active(true);
  EXPECT_FALSE(dashboard.active_self());
  screen.set_active(false);
  EXPECT_TRUE(dashboard.active_self());
}

TEST_F(HidesWhileShownTest, AnObjectGoneWhileItWasUpIsLeftAlone) {
  hl::SceneObject& panel = make("Panel", false);
  hl::ObjectRef gauge = ref("Gauge");
  hl::ObjectRef pause = ref("Pause");
  panel.add<HidesWhileShown>().Hides = {gauge, pause};
  panel.set_active(true);
  engine.world.destroy(gauge);
  frames(1);
  ASSERT_FALSE(gauge);
  panel.set_active(false);
  EXPECT_TRUE(pause->active_self());
}

TEST_F(HidesWhileShownTest, NoticesShownAsItComesUpGoForGood) {
  hl::SceneObject& notice = make("Trailer on");
  notice.set_tag("Notice");
  hl::SceneObject& later = make("Later notice", false);
  later.set_tag("Notice");
  hl::SceneObject& other = make("Timer");
  other.set_tag("Hud");
  hl::SceneObject& panel = make("Shop", false);
  panel.set_tag("Notice");  // a panel that is itself one stays up
  panel.add<HidesWhileShown>().Closes = "Notice";

  panel.set_active(true);
  EXPECT_TRUE(panel.active_in_hierarchy());
  EXPECT_FALSE(notice.active_self());
  EXPECT_TRUE(other.active_self());
  later.set_active(true);  // one shown while the panel is up is left to itself
  panel.set_active(false);
  EXPECT_FALSE(notice.active_self());
  EXPECT_TRUE(later.active_self());
}

}  // namespace
}  // namespace game::test

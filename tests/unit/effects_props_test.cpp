// The animated props: arrows that cycle, the scrolling road texture, the fade overlay, the
// self-removing prop, the blinking goal marker and the level list that unlocks its scrolling.
#include <gtest/gtest.h>

#include "built_scene_fixture.h"
#include "effects/destroyer.h"
#include "effects/fade.h"
#include "effects/indicator.h"
#include "effects/moving_arrows.h"
#include "effects/runn.h"
#include "effects/scroll_view.h"
#include "platform/anim/animator.h"
#include "platform/render/render.h"
#include "platform/ui/scroll_list.h"
#include "platform/ui/widgets.h"

namespace game::test {
namespace {

using Props = BuiltSceneTest;

TEST_F(Props, ArrowsShowOneAtATimeInOrderAndGoRound) {
  const struct {
    float speed;
    int frames_per_arrow;
  } cases[] = {{0.0f, 1}, {0.25f, 15}};
  for (const auto& c : cases) {
    auto& arrows = make_with<MovingArrows>("Arrows");
    arrows.one = ref("One", false);
    arrows.two = ref("Two", false);
    arrows.three = ref("Three", false);
    arrows.speed = c.speed;
    const hl::ObjectRef order[] = {arrows.one, arrows.two, arrows.three};
    frames(1);  // the first step runs in the first frame
    for (int step = 0; step < 7; ++step) {
      for (int i = 0; i < 3; ++i)
        EXPECT_EQ(order[i]->active_self(), i == step % 3) << "speed " << c.speed << " step " << step;
      frames(c.frames_per_arrow);
    }
    engine.world.destroy_now(arrows.object());
  }
}

TEST_F(Props, RoadTextureScrollsWithGameTimeAndFreezesWhilePaused) {
  auto& road = make("Road");
  auto shared = std::make_shared<hl::Material>();
  road.add<hl::MeshRenderer>().materials = {shared};
  auto& scroll = road.add<runn>();
  EXPECT_FLOAT_EQ(scroll.scrollSpeed, 0.5f);
  run_to(0, 4);
  glm::vec2 at4 = road.get<hl::MeshRenderer>()->material().offset;
  EXPECT_EQ(at4.x, 0.0f);
  EXPECT_NEAR(at4.y, 0.5 * now(), 1e-4);
  EXPECT_NEAR(at4.y, 2.0, 0.01);
  engine.clock.set_scale(0);
  frames(30);
  EXPECT_EQ(road.get<hl::MeshRenderer>()->material().offset, at4);
  // Only the renderer's own copy scrolls; the shared material stays put.
  EXPECT_EQ(shared->offset, glm::vec2(0.0f));
}

TEST_F(Props, FadeEndHidesTheOverlayAndSwitchesItselfOff) {
  auto& f = make_with<fade>("Fader");
  hl::SceneObject& overlay = make("Overlay");
  f.fadeimg = hl::ObjectRef(&overlay);
  auto& image = overlay.add<hl::Image>();
  auto& anim = overlay.add<hl::Animator>();
  hl::AnimState clear;
  clear.name = "Clear";
  clear.length = 0.5f;
  clear.fades = true;
  clear.alpha_from = 1.0f;
  clear.alpha_to = 0.0f;
  anim.states = {clear};
  anim.play("Clear");
  EXPECT_FLOAT_EQ(image.color.a, 1.0f);
  frames(15);
  EXPECT_NEAR(image.color.a, 0.5f, 1e-4f) << "the overlay fades over its state's length";
  frames(15);
  EXPECT_FLOAT_EQ(image.color.a, 0.0f);
  f.Fadekhtm();
  EXPECT_FALSE(f.fadeimg->active_self());
  EXPECT_FALSE(f.enabled());
}

TEST_F(Props, DestroyerRemovesItsObjectAfterItsTimeOfGameTime) {
  auto& d = make_with<Destroyer>("Puff");
  d.myTime = 1.0f;
  hl::ObjectRef puff = d.object();
  frames(1);
  double started = now();
  engine.clock.set_scale(0);
  frames(120);  // a pause does not count
  EXPECT_TRUE(puff.alive());
  engine.clock.set_scale(1);
  run_to(started, 0.98);
  EXPECT_TRUE(puff.alive());
  run_to(started, 1.0);
  frames(1);  // destruction happens at the end of the frame
  EXPECT_FALSE(puff.alive());
}

// The marker is hidden for half a second, shown for half a second, and the flashes started in
// every frame end as fast as they begin.
TEST_F(Props, IndicatorBlinksHalfASecondOffAndOn) {
  auto& ind = make_with<Indicator>("Goal marker");
  ind.btn = ref("Marker");
  frames(2);
  double cycle = now();
  ASSERT_FALSE(ind.btn->active_self());
  std::size_t busiest = 0;
  for (int cycles = 0; cycles < 3; ++cycles) {
    for (double t : {0.1, 0.45}) {
      run_to(cycle, t);
      EXPECT_FALSE(ind.btn->active_self()) << cycles << " " << t;
    }
    for (double t : {0.55, 0.95}) {
      run_to(cycle, t);
      EXPECT_TRUE(ind.btn->active_self()) << cycles << " " << t;
    }
    run_to(cycle, 1.0);
    frames(1);
    cycle += 1.0;
    busiest = std::max(busiest, engine.scheduler.running());
  }
  EXPECT_LE(busiest, 3u);
}

TEST_F(Props, LevelListScrollsOnlyAfterTheOpeningAnimation) {
  auto& list = make("Levels").add<hl::ScrollList>();
  list.content = ref("Content", true, list.object());
  list.extent = 300.0f;
  list.set_enabled(false);
  auto& view = make_with<ScrollView>("Level panel");
  view.LevelScroll = hl::Ref<hl::ScrollList>(&list);

  list.scroll_by(100.0f);
  EXPECT_EQ(list.content->local_position().y, 0.0f);
  view.OnCompleteAnimation();
  EXPECT_TRUE(list.enabled());
  const struct { float by, expect; } drags[] = {{100.0f, 100.0f}, {500.0f, 300.0f}, {-50.0f, 250.0f}, {-900.0f, 0.0f}};
  for (const auto& d : drags) {
    list.scroll_by(d.by);
    EXPECT_EQ(list.content->local_position().y, d.expect) << d.by;
  }
  // A finger that lands on the list and drags upwards scrolls it from the input of the frame.
  engine.input.touches = {{0, hl::TouchPhase::Began, {640, 360}, {0, 0}}};
  frames(1);
  engine.input.touches = {{0, hl::TouchPhase::Moved, {640, 380}, {0, 40}}};
  frames(1);
  EXPECT_EQ(list.content->local_position().y, 40.0f);
}

TEST_F(Props, LevelListReopensAtItsTop) {
  hl::SceneObject& panel = make("Level panel");
  auto& list = make("Levels", true, hl::ObjectRef(&panel)).add<hl::ScrollList>();
  list.content = ref("Content", true, list.object());
  list.extent = 300.0f;
  auto& view = list.scene_object().add<ScrollView>();
  view.LevelScroll = hl::Ref<hl::ScrollList>(&list);
  frames(1);
  view.OnCompleteAnimation();
  list.scroll_by(220.0f);
  ASSERT_EQ(list.content->local_position().y, 220.0f);
  panel.set_active(false);
  frames(1);
  panel.set_active(true);
  frames(1);
  EXPECT_EQ(list.scroll(), 0.0f);
  EXPECT_EQ(list.content->local_position().y, 0.0f);
}

}  // namespace
}  // namespace game::test

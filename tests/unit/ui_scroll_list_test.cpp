// A scroll list of buttons: its viewport hides and shields what lies outside it, drags of a
// finger or the mouse and the wheel scroll it, a drag never ends in a click, and a button
// is scrolled into view for the pad's focus or a script's tap; the UI check sees what shows,
// in the list and at the screen's edge.
#include <gtest/gtest.h>

#include "built_scene_fixture.h"
#include "platform/ui/layout.h"
#include "platform/ui/scroll_list.h"
#include "platform/ui/ui_check.h"

namespace game::test {
namespace {

// A 400x200 viewport at the canvas centre (440..840 x 260..460) over a column of six 100 px
// rows (90 px buttons), two in view.
class List : public BuiltSceneTest {
 protected:
  List() {
    hl::SceneObject& view = make("List");
    list = &view.add<hl::ScrollList>();
    list->rect = {-200, -100, 400, 200};
    list->extent = 400.0f;
    hl::SceneObject& content = make("Content", true, hl::ObjectRef(&view));
    content.add<hl::Widget>().stretch = true;
    list->content = hl::ObjectRef(&content);
    for (int i = 0; i < 6; ++i) {
      hl::SceneObject& row = make("Row" + std::to_string(i), true, hl::ObjectRef(&content));
      hl::Button& b = row.add<hl::Button>();
      b.anchor = {0.0f, 1.0f};
      b.rect = {0.0f, -100.0f * static_cast<float>(i) - 90.0f, 400.0f, 90.0f};
      rows.push_back(&b);
    }
    frames(1);
  }
  hl::Button* at(glm::vec2 p) {
    std::vector<hl::SceneObject*> order;
    hl::widget_draw_order(engine.world, order);
    return hl::hit_test(order, kCanvas, p).button;
  }
  // One frame of a finger: down, moved by dy, or lifted.
  void finger(hl::TouchPhase phase, glm::vec2 p, float dy = 0.0f) {
    engine.input.touches = {{0, phase, p, {0.0f, dy}}};
    frames(1);
    if (phase == hl::TouchPhase::Ended) engine.input.touches.clear();
    frames(phase == hl::TouchPhase::Ended ? 1 : 0);
  }
  static constexpr glm::vec2 kCanvas{1280.0f, 720.0f};
  hl::ScrollList* list = nullptr;
  std::vector<hl::Button*> rows;
};

TEST_F(List, OnlyWhatLiesInTheViewportIsThereToPress) {
  glm::vec4 clip;
  ASSERT_TRUE(hl::clip_rect(rows[3]->scene_object(), kCanvas, clip));
  EXPECT_EQ(clip, glm::vec4(440, 260, 400, 200));
  EXPECT_FALSE(hl::clip_rect(list->scene_object(), kCanvas, clip)) << "the viewport itself is not clipped";

  const struct {
    float y;
    int row;  // -1: nothing
  } presses[] = {{455, 0}, {300, 1}, {265, -1}, {255, -1}, {150, -1}};
  for (const auto& p : presses) EXPECT_EQ(at({640, p.y}), p.row < 0 ? nullptr : rows[p.row]) << p.y;
  list->scroll_by(250.0f);
  EXPECT_EQ(at({640, 455}), rows[2]) << "scrolled: row 2 is at the top";
  EXPECT_EQ(at({640, 265}), rows[4]);
}

TEST_F(List, ADragScrollsPastAShortSlopAndNeverClicks) {
  const struct { bool mouse; } devices[] = {{false}, {true}};
  for (const auto& d : devices) {
    list->scroll_by(-1000.0f);
    auto hold = [&](bool held, glm::vec2 p, float dy) {
      if (d.mouse) {
        engine.input.mouse_buttons[0] = held;
        engine.input.mouse_position = p;
        engine.input.mouse_delta = {0.0f, dy};
        frames(1);
      } else {
        finger(held ? (dy == 0.0f ? hl::TouchPhase::Began : hl::TouchPhase::Moved) : hl::TouchPhase::Ended, p, dy);
      }
    };
    hold(true, {640, 400}, 0.0f);
    rows[0]->press();
    hold(true, {640, 405}, 5.0f);
    EXPECT_EQ(list->scroll(), 0.0f) << "a tap's jitter does not scroll";
    EXPECT_TRUE(rows[0]->pressed);
    hold(true, {640, 415}, 10.0f);
    EXPECT_EQ(list->scroll(), 15.0f) << "past the slop the whole movement counts";
    EXPECT_FALSE(rows[0]->pressed) << "the drag let go of the button";
    EXPECT_FALSE(rows[0]->release()) << "so lifting the finger cannot click it";
    hold(true, {640, 1000}, 900.0f);
    EXPECT_EQ(list->scroll(), 400.0f) << "kept within the extent";
    hold(false, {640, 1000}, 0.0f);

    // A hold that starts outside the viewport does not drag it.
    hold(true, {640, 100}, 0.0f);
    hold(true, {640, 300}, 200.0f);
    hold(false, {640, 300}, 0.0f);
    EXPECT_EQ(list->scroll(), 400.0f) << (d.mouse ? "mouse" : "finger");
  }
}

TEST_F(List, TheWheelScrollsTheListUnderTheMouse) {
  const struct {
    glm::vec2 at;
    float wheel, scroll;
  } turns[] = {{{640, 360}, -1.0f, 60.0f},
               {{640, 360}, -3.0f, 240.0f},
               {{640, 600}, -1.0f, 240.0f},
               {{640, 360}, 2.0f, 120.0f},
               {{640, 360}, 5.0f, 0.0f}};
  for (const auto& t : turns) {
    engine.input.mouse_position = t.at;
    engine.input.wheel = t.wheel;
    frames(1);
    EXPECT_EQ(list->scroll(), t.scroll) << t.wheel;
  }
  engine.input.wheel = 0.0f;
  list->set_enabled(false);
  engine.input.wheel = -1.0f;
  frames(1);
  EXPECT_EQ(list->scroll(), 0.0f) << "a list that may not scroll yet stays put";
}

TEST_F(List, AButtonOutOfViewIsScrolledIntoViewAndTheCheckSeesOnlyWhatShows) {
  EXPECT_TRUE(hl::scroll_into_view(rows[5]->scene_object(), kCanvas));
  EXPECT_EQ(list->scroll(), 390.0f) << "row 5 sits at the bottom edge";
  EXPECT_TRUE(hl::scroll_into_view(rows[4]->scene_object(), kCanvas));
  EXPECT_EQ(list->scroll(), 390.0f) << "row 4 already shows";
  EXPECT_TRUE(hl::scroll_into_view(rows[1]->scene_object(), kCanvas));
  EXPECT_EQ(list->scroll(), 100.0f) << "row 1 sits at the top edge";
  EXPECT_FALSE(hl::scroll_into_view(list->scene_object(), kCanvas)) << "not in a list";

  // A button below the list, where the hidden rows would reach: no overlap while they are hidden.
  hl::SceneObject& below = make("Below");
  below.add<hl::Button>().rect = {-200, -250, 400, 90};
  auto measure = [](const std::string&, float) { return glm::vec2(0.0f); };
  EXPECT_EQ(hl::check_layout(engine.world, kCanvas, measure), std::vector<std::string>{});
}

// The screen's edge cuts a control that reaches past it; one wholly off the screen (a closed
// side panel's) is not on the screen at all.
using CanvasEdge = BuiltSceneTest;

TEST_F(CanvasEdge, TheCheckNamesAControlCutByIt) {
  constexpr glm::vec2 kCanvas{1280.0f, 720.0f};
  const struct {
    float x;
    bool cut;
  } cases[] = {{560.0f, false}, {600.0f, true}, {700.0f, false}, {-700.0f, true}};
  auto measure = [](const std::string&, float) { return glm::vec2(0.0f); };
  for (const auto& c : cases) {
    hl::SceneObject& tab = make("Tab");
    tab.add<hl::Button>().rect = {c.x, -20.0f, 80.0f, 40.0f};
    std::vector<std::string> found = hl::check_layout(engine.world, kCanvas, measure);
    EXPECT_EQ(found.size(), c.cut ? 1u : 0u) << c.x;
    if (c.cut && !found.empty()) {
      EXPECT_NE(found[0].find("Tab"), std::string::npos);
    }
    tab.set_active(false);
  }
}

}  // namespace
}  // namespace game::test

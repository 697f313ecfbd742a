// The delayed scene load with progress: the bar's whole percentages, its clamp, and the
// background load after the wait.
#include <gtest/gtest.h>

#include "core/progress_load.h"
#include "menu_fixture.h"
#include "platform/ui/widgets.h"

namespace game::test {
namespace {

// The tests run the two sequences of progress_load.h on a slider's own object and count frames of
// 1/60 s, so a wait of 4 seconds is 240 frames. The fixture puts the slider and text in the
// driving scene; the last test opens another scene and therefore makes its own pair.
class ProgressLoad : public GameTest {
 protected:
  ProgressLoad() {
    open("GamePlay");
    hl::SceneObject& bar = engine.world.create("Bar");
    slider = &bar.add<hl::Slider>();
    text = &bar.add<hl::Text>();
  }
  void start_progress(float seconds) { slider->start_sequence(haulage::LoadingProgress(slider, text, seconds)); }
  hl::Slider* slider = nullptr;
  hl::Text* text = nullptr;
};

TEST_F(ProgressLoad, PercentageIsCutOffNotRounded) {
  start_progress(4);
  struct Step {
    int frames;  // since the start
    const char* text;
  };
  // After 3 frames the bar is at 3/240, or 1.25%, shown as 1%. After 179 it is at 74.58% and after
  // 239 at 99.58%, where rounding would give 75% and 100% too early.
  const Step steps[] = {{1, "0%"},    {2, "0%"},    {3, "1%"},    {120, "50%"},
                        {179, "74%"}, {180, "75%"}, {239, "99%"}, {240, "100%"}};
  int done = 0;
  for (const Step& s : steps) {
    frames(s.frames - done);
    done = s.frames;
    EXPECT_EQ(text->text, s.text) << "after " << s.frames << " frames";
  }
  frames(60);
  EXPECT_EQ(text->text, "100%");
  EXPECT_FLOAT_EQ(slider->value(), 1.0f);
}

TEST_F(ProgressLoad, ALongFrameFillsTheBarInOneStepAndEndsIt) {
  start_progress(4);
  engine.run_frame(5.0);
  EXPECT_EQ(text->text, "100%");
  EXPECT_FLOAT_EQ(slider->value(), 1.0f);
  // A sequence that was still running would overwrite this value in the next frames.
  slider->set_value(0.2f);
  frames(2);
  EXPECT_FLOAT_EQ(slider->value(), 0.2f);
}

TEST_F(ProgressLoad, PausedGameHoldsTheBar) {
  start_progress(4);
  frames(60);
  engine.clock.set_scale(0.0);
  // Ten real seconds would fill the bar more than twice over; it stays at 60 of 240 frames.
  frames(600);
  EXPECT_EQ(text->text, "25%");
}

TEST_F(ProgressLoad, TheFullBarIsShownBeforeTheSceneLoadsInTheBackground) {
  // The menu starts the load first, the driving scene the bar first: both show 100% for a frame.
  for (bool load_first : {true, false}) {
    SCOPED_TRACE(load_first ? "load first" : "bar first");
    // The pointer stays empty until the background load begins, so it tells a load that is under
    // way from one still waiting. It is declared inside the loop so that each order starts with an
    // empty one.
    std::shared_ptr<hl::AsyncLoad> async;
    open("MainMenu");
    hl::SceneObject& owner = engine.world.create("Owner");
    hl::Slider& bar = owner.add<hl::Slider>();
    hl::Text& count = owner.add<hl::Text>();
    if (load_first) bar.start_sequence(haulage::LoadSceneName(async, 4, "GameLoading"));
    bar.start_sequence(haulage::LoadingProgress(&bar, &count, 4));
    if (!load_first) bar.start_sequence(haulage::LoadSceneName(async, 4, "GameLoading"));
    frames(239);
    EXPECT_EQ(count.text, "99%");
    frames(1);
    EXPECT_EQ(count.text, "100%");
    EXPECT_FALSE(async);
    EXPECT_EQ(engine.scenes->active_name(), "MainMenu");  // this frame is drawn at 100%
    frames(1);
    EXPECT_EQ(engine.scenes->active_name(), "GameLoading");
  }
}

}  // namespace
}  // namespace game::test

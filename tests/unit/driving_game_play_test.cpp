// The level attempt: scene start, pause and resume, leaving for the next scene, and the
// two results with their rewards, banners and analytics.
#include <gtest/gtest.h>

#include <vector>

#include "core/keys.h"
#include "driving_gameplay_fixture.h"
#include "platform/vehicle/dashboard.h"
#include "platform/vehicle/mobile_controls.h"

namespace game::test {
namespace {

using Mode = MainMenu::mode;

// Joins the arguments of every matching event into one flat list, in recorded order, so event
// borders are lost. It reads the whole trace, unlike events_of, which starts at the last mark().
std::vector<std::string> args_of(const hl::Engine& engine, const std::string& kind) {
  std::vector<std::string> out;
  for (const auto& e : engine.trace.events())
    if (e.kind == kind)
      for (const std::string& a : e.args) out.push_back(a);
  return out;
}

TEST_F(DrivingTest, SceneStartShowsTheDrivingButtonsAndRunsTime) {
  // Stands for a scale left at zero by a pause in an earlier scene; opening the level must set it
  // back to one.
  engine.clock.set_scale(0.0);
  start_level(1);
  EXPECT_TRUE(shown(game().ControlBtns));
  EXPECT_DOUBLE_EQ(time_scale(), 1.0);
  EXPECT_TRUE(game().scene_object().get<hl::MobileControls>()->enabled());
  EXPECT_TRUE(game().scene_object().get<hl::Dashboard>()->enabled());
  EXPECT_FALSE(game().Speed);
  EXPECT_FALSE(game().Music);
  EXPECT_FALSE(game().playpause);
}

TEST_F(DrivingTest, PauseStopsTheCountdownAndTheTruckUntilResume) {
  start_level(3);
  run_seconds(1);
  game().Pause();
  // Kept by value, to compare with the countdown after the pause and again after resuming.
  const double left = timer().timer;
  EXPECT_FALSE(timer().TimerStart);
  EXPECT_DOUBLE_EQ(time_scale(), 0.0);
  EXPECT_TRUE(shown(game().pausePanel));
  EXPECT_FALSE(truck().engine_running);
  // Pausing stops the engine but leaves the body under physics; a result makes it kinematic.
  EXPECT_FALSE(truck().body().kinematic);
  // The whole list since start_level's mark, so the order counts: the analytics event, then the
  // old banner hidden before the new one is shown.
  EXPECT_EQ(events(), (std::vector<std::string>{"analytics.log LevelPause 3 ", "ad.hide_banners", "ad.show_banner 2"}));

  run_seconds(60);
  EXPECT_DOUBLE_EQ(timer().timer, left);

  // Offline, Resume takes effect within the call. Online it would hold the loading panel for two
  // seconds first.
  set_online(false);
  mark();
  game().Resume();
  EXPECT_TRUE(timer().TimerStart);
  EXPECT_DOUBLE_EQ(time_scale(), 1.0);
  EXPECT_TRUE(truck().engine_running);
  EXPECT_FALSE(shown(game().pausePanel));
  EXPECT_FALSE(shown(game().LoadingPanel));
  EXPECT_EQ(events(), (std::vector<std::string>{"ad.hide_banners", "ad.show_banner 0"}));
  frames(1);
  EXPECT_LT(timer().timer, left);
}

TEST_F(DrivingTest, PauseOfflineSendsNoAnalytics) {
  start_level(2, Mode::parking, false);
  game().Pause();
  // Coming back online must not send the event late: it is dropped at the time of the pause, not
  // queued.
  set_online(true);
  run_seconds(1);
  EXPECT_TRUE(events_of("analytics.log").empty());
}

TEST_F(DrivingTest, ResumeOnlineHoldsTheLoadingPanelOverThePausePanelForTwoSeconds) {
  start_level(1);
  game().Pause();
  game().Resume();
  EXPECT_TRUE(shown(game().pausePanel));
  EXPECT_TRUE(shown(game().LoadingPanel));
  // 1.9 s is 114 frames and the next 0.2 s adds 12, so the two checks stand on either side of the
  // two-second mark at frame 120.
  run_seconds(1.9);
  EXPECT_TRUE(shown(game().LoadingPanel));
  EXPECT_TRUE(events_of("ad.show_interstitial").empty());
  run_seconds(0.2);
  EXPECT_EQ(events_of("ad.show_interstitial").size(), 1u);
  EXPECT_FALSE(shown(game().pausePanel));
  EXPECT_FALSE(shown(game().LoadingPanel));
  EXPECT_TRUE(timer().TimerStart);
}

TEST_F(DrivingTest, OnAdInitShowsAnInterstitialOnlyOnline) {
  start_level(2, Mode::parking, false);
  // Shown by hand so that the offline call has something to hide; otherwise the next check would
  // pass without it.
  game().LoadingPanel->set_active(true);
  game().OnAdInit();
  EXPECT_FALSE(shown(game().LoadingPanel));
  // Longer than the two-second wait, so a late advert would be seen.
  run_seconds(3);
  EXPECT_TRUE(events_of("ad.show_interstitial").empty());

  set_online(true);
  game().OnAdInit();
  EXPECT_TRUE(shown(game().LoadingPanel));
  run_seconds(2.1);
  EXPECT_EQ(events_of("ad.show_interstitial").size(), 1u);
  EXPECT_FALSE(shown(game().LoadingPanel));
}

TEST_F(DrivingTest, LeavingLoadsTheSceneAfterFourSecondsWithAnInterstitialOnline) {
  enum class Op { Restart, Menu, Next };
  struct Case {
    Op op;
    int level;
    bool online;
    std::string scene;
    int level_after;
  };
  // Next moves to the following level, except from 8 and 20, where it opens the menu and leaves
  // the number unchanged. Level 9 goes on to 10, so 8 is an exception and not an upper limit.
  const Case cases[] = {
      {Op::Restart, 3, true, "GamePlay", 3}, {Op::Restart, 3, false, "GamePlay", 3},
      {Op::Menu, 5, true, "MainMenu", 5},    {Op::Menu, 5, false, "MainMenu", 5},
      {Op::Next, 1, false, "GamePlay", 2},   {Op::Next, 7, true, "GamePlay", 8},
      {Op::Next, 8, true, "MainMenu", 8},    {Op::Next, 9, false, "GamePlay", 10},
      {Op::Next, 19, true, "GamePlay", 20},  {Op::Next, 20, true, "MainMenu", 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + " op " + std::to_string(static_cast<int>(c.op)) +
                 (c.online ? " online" : " offline"));
    start_level(c.level, Mode::parking, c.online);
    // Pausing sets the scale to zero, so the later check for one proves that leaving restores it.
    // The wait for the next scene starts from a paused game.
    game().Pause();
    // Drops the events of opening and pausing, including the pause banner, so the banner and scene
    // lists below hold only what leaving caused.
    mark();
    if (c.op == Op::Restart) game().Restart();
    if (c.op == Op::Menu) game().Menu();
    if (c.op == Op::Next) game().Next();
    EXPECT_DOUBLE_EQ(time_scale(), 1.0);
    EXPECT_TRUE(shown(game().LoadingPanel));
    EXPECT_EQ(MainMenu::levelNo, c.level_after);
    EXPECT_EQ(events_of("ad.show_banner"), std::vector<std::string>{"ad.show_banner 0"});
    // 234 frames, just short of the 240 that make four seconds. The advert must already have been
    // asked for while the old scene is still open.
    run_seconds(3.9);
    EXPECT_EQ(engine.scenes->active_name(), "GamePlay");
    EXPECT_EQ(events_of("ad.show_interstitial").size(), c.online ? 1u : 0u);
    run_seconds(0.2);
    EXPECT_EQ(engine.scenes->active_name(), c.scene);
    // For Restart the scene name is the same before and after, so only this event proves that the
    // scene was opened again.
    EXPECT_EQ(events_of("scene.open"), std::vector<std::string>{"scene.open " + c.scene});
  }
}

TEST_F(DrivingTest, RestartBuildsTheSameLevelWithAFreshTimer) {
  start_level(12);
  run_seconds(5);
  game().LevelFail();
  game().Restart();
  // The scene changes after four seconds, so the new attempt has run for only about 0.2 s. The
  // five seconds played before the failure do not count against it.
  run_seconds(4.2);
  EXPECT_EQ(MainMenu::levelNo, 12);
  EXPECT_EQ(timer().levelTime->text, "03:19");
  EXPECT_FALSE(shown(game().levelFailPanel));
  EXPECT_TRUE(timer().TimerStart);
}

TEST_F(DrivingTest, CompletionPaysInEveryModeAndUnlocksOnlyInParking) {
  struct Case {
    Mode mode;
    int level;
    int levels_before;
    int levels_after;
  };
  // In parking the saved count rises by one only when the finished level equals it: 3 with 3 gives
  // 4, while 2 with 4 and 3 with 7 change nothing. Finishing 20 with 20 saved stores 21, so the
  // count may pass the last level played. The other modes leave it alone.
  const Case cases[] = {
      {Mode::parking, 3, 3, 4},    {Mode::parking, 2, 4, 4},  {Mode::parking, 3, 7, 7},
      {Mode::parking, 20, 20, 21}, {Mode::pickDrop, 3, 3, 3}, {Mode::free, 3, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(static_cast<int>(c.mode)) + " level " + std::to_string(c.level) + " levels " +
                 std::to_string(c.levels_before));
    prefs().set_int(haulage::key::levels, c.levels_before);
    prefs().set_int(haulage::key::coins, 250);
    start_level(c.level, c.mode);
    game().LevelComplete();
    EXPECT_EQ(prefs().get_int(haulage::key::levels), c.levels_after);
    // The 250 coins already held plus a reward of 1000, the same in each mode.
    EXPECT_EQ(prefs().get_int(haulage::key::coins), 1250);
    EXPECT_TRUE(shown(game().levelCompletePanel));
  }
}

TEST_F(DrivingTest, ResultsStopTheTruckAndTheCountdown) {
  for (bool complete : {true, false}) {
    SCOPED_TRACE(complete ? "complete" : "fail");
    prefs().set_int(haulage::key::coins, 0);
    start_level(7);
    // A slow scale, neither zero nor one, shows that a result sets the scale to one and does not
    // just leave it.
    engine.clock.set_scale(0.2);
    if (complete)
      game().LevelComplete();
    else
      game().LevelFail();
    EXPECT_FALSE(timer().TimerStart);
    EXPECT_DOUBLE_EQ(time_scale(), 1.0);
    EXPECT_FALSE(game().scene_object().get<hl::MobileControls>()->enabled());
    EXPECT_TRUE(truck().body().kinematic);
    EXPECT_FALSE(truck().engine_running);
    EXPECT_EQ(shown(game().levelCompletePanel), complete);
    EXPECT_EQ(shown(game().levelFailPanel), !complete);
    EXPECT_EQ(prefs().get_int(haulage::key::coins), complete ? 1000 : 0);
    EXPECT_EQ(events_of("ad.show_banner"), std::vector<std::string>{"ad.show_banner 2"});
  }
  // Checked after the loop because args_of sees both rounds: three arguments for each event, the
  // last one empty.
  EXPECT_EQ(args_of(engine, "analytics.log"),
            (std::vector<std::string>{"LevelComplete", "7", "", "LevelFail", "7", ""}));
}

TEST_F(DrivingTest, LeavingDrawsTheFullBarBeforeTheNextSceneOpens) {
  struct Case {
    void (GamePlay::*leave)();
    const char* next_scene;
  };
  const Case cases[] = {{&GamePlay::Menu, "MainMenu"}, {&GamePlay::Restart, "GamePlay"}, {&GamePlay::Next, "GamePlay"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.next_scene);
    start_level(3, Mode::parking, false);
    game().LevelComplete();
    (game().*c.leave)();
    // Four seconds are 240 frames. Frame 239 still shows 99%, frame 240 draws 100% in the old
    // scene, and frame 241 opens the next one.
    frames(239);
    EXPECT_EQ(game().loadingCountText->text, "99%");
    frames(1);
    EXPECT_EQ(game().loadingCountText->text, "100%");
    EXPECT_TRUE(shown(game().levelCompletePanel));  // the old scene draws this frame
    frames(1);
    EXPECT_EQ(engine.scenes->active_name(), c.next_scene);
    // Nothing may be recorded after the scene opens within that frame.
    EXPECT_EQ(engine.trace.events().back().kind, "scene.open");
  }
}

TEST_F(DrivingTest, AnAttemptHasOneResultWhicheverComesFirst) {
  for (bool complete_first : {true, false}) {
    SCOPED_TRACE(complete_first ? "complete, then fail" : "fail, then complete");
    prefs().set_int(haulage::key::coins, 0);
    // Level 3 is the newest one unlocked, so a completion that counts is visible as a rise to 4.
    prefs().set_int(haulage::key::levels, 3);
    start_level(3);
    if (complete_first) {
      game().LevelComplete();
      game().LevelFail();
    } else {
      game().LevelFail();
      game().LevelComplete();
    }
    EXPECT_EQ(shown(game().levelCompletePanel), complete_first);
    EXPECT_EQ(shown(game().levelFailPanel), !complete_first);
    EXPECT_EQ(prefs().get_int(haulage::key::coins), complete_first ? 1000 : 0);
    EXPECT_EQ(prefs().get_int(haulage::key::levels), complete_first ? 4 : 3);
    // The second call is ignored as a whole: it adds no event, banner, coins or unlocked level,
    // and its panel stays hidden.
    EXPECT_EQ(events_of("analytics.log").size(), 1u);
    EXPECT_EQ(events_of("ad.show_banner"), std::vector<std::string>{"ad.show_banner 2"});
  }
}

TEST_F(DrivingTest, ResultsOfflineSendNoAnalytics) {
  start_level(7, Mode::parking, false);
  game().LevelComplete();
  game().LevelFail();
  EXPECT_TRUE(events_of("analytics.log").empty());
}

}  // namespace
}  // namespace game::test

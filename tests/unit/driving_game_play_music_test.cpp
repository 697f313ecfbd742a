// The in-drive music player: song choice at the ends of the list, play and pause, the
// sliding panel and the song-source switch.
#include <gtest/gtest.h>

#include "driving_gameplay_fixture.h"
#include "platform/anim/animator.h"

namespace game::test {
namespace {

// Drives the in-drive music player through the methods its buttons call and reads the result from
// the sound source, the buttons, the sliding panel and its arrow. Level 1 is opened before each
// test, so each starts with Song1 chosen. The tests call the handlers directly, so a greyed-out
// button does not stop a call.
class MusicPlayerTest : public DrivingTest {
 protected:
  void SetUp() override { start_level(1); }
  hl::SoundSource& player() { return *game().MusicSound; }
  bool interactable(const hl::ObjectRef& button) { return button->get<hl::Button>()->interactable; }
  void expect_buttons(bool previous, bool next) {
    EXPECT_EQ(interactable(game().MusicLeftBtn), previous);
    EXPECT_EQ(interactable(game().MusicRightBtn), next);
  }
};

TEST_F(MusicPlayerTest, NextAndPreviousWalkTheListAndGreyOutItsEnds) {
  struct Step {
    bool next;
    std::string song;
    bool previous_on;
    bool next_on;
  };
  const Step steps[] = {
      {true, "Song2", true, true},  {true, "Song3", true, true},  {true, "Song4", true, false},
      {false, "Song3", true, true}, {false, "Song2", true, true}, {false, "Song1", false, true},
  };
  for (const Step& s : steps) {
    // The steps share one player: each expects the song left by the step before, so their order
    // matters.
    s.next ? game().MusicNextBtn() : game().MusicPreviousBtn();
    EXPECT_EQ(player().clip.name, s.song);
    EXPECT_TRUE(player().is_playing());
    expect_buttons(s.previous_on, s.next_on);
  }
}

TEST_F(MusicPlayerTest, AnIndexOutsideTheListChangesNothingUntilItIsBack) {
  run_seconds(1);
  // The results fit an index that may step one place off the list: from the first song it goes
  // before the start, where clip, position and buttons stay as they were. The next step brings it
  // back to Song1, which starts again.
  game().MusicPreviousBtn();
  EXPECT_EQ(player().clip.name, "Song1");
  // The second played above makes this position differ from the zero expected after a restart.
  EXPECT_GT(player().time(), 0.5f);
  expect_buttons(false, true);
  game().MusicNextBtn();
  EXPECT_EQ(player().clip.name, "Song1");
  EXPECT_FLOAT_EQ(player().time(), 0.0f);
}

TEST_F(MusicPlayerTest, ChoosingASongRestartsItFromTheBeginning) {
  run_seconds(2);
  game().MusicNextBtn();
  EXPECT_FLOAT_EQ(player().time(), 0.0f);
  EXPECT_TRUE(player().is_playing());
  run_seconds(1);
  EXPECT_NEAR(player().time(), 1.0f, 0.05f);
}

TEST_F(MusicPlayerTest, APausedPlayerKeepsNewSongsPausedUntilPlay) {
  game().MusicPauseBtn();
  EXPECT_FALSE(player().is_playing());
  EXPECT_TRUE(game().MusicPlay->active_self());
  EXPECT_FALSE(game().MusicPause->active_self());
  game().MusicNextBtn();
  EXPECT_EQ(player().clip.name, "Song2");
  // The new clip is loaded but not started; choosing a song keeps the paused state.
  EXPECT_FALSE(player().is_playing());
  game().MusicPlayBtn();
  EXPECT_TRUE(player().is_playing());
  EXPECT_EQ(player().clip.name, "Song2");
  EXPECT_FALSE(game().MusicPlay->active_self());
  EXPECT_TRUE(game().MusicPause->active_self());
  game().MusicNextBtn();
  EXPECT_TRUE(player().is_playing());
}

TEST_F(MusicPlayerTest, PanelSlidesOutAndBackWithDelayedArrowTurns) {
  hl::Animator& panel = *game().musicbase;
  hl::SceneObject& arrow = game().MusicArrow->scene_object();
  // A copy, so it keeps the starting pose while the arrow turns.
  const glm::quat still = arrow.local_rotation();
  game().MusicHandlerBtn();
  EXPECT_TRUE(game().Music);
  EXPECT_EQ(panel.last_played(), "MusicAndrAnim");
  game().MusicHandlerBtn();
  EXPECT_FALSE(game().Music);
  EXPECT_EQ(panel.last_played(), "MusicBhrAnim");
  game().MusicHandlerBtn();
  // Closes the open panel just as a second handler press does.
  game().MusicBarWapis();
  EXPECT_FALSE(game().Music);
  EXPECT_EQ(panel.last_played(), "MusicBhrAnim");
  // Four half turns: 1.2 s after the close, then three at 1.4 s.
  run_seconds(1.25);
  // A half turn has w = cos(90°) = 0. The sign is dropped because q and -q are the same rotation.
  EXPECT_NEAR(std::fabs(arrow.local_rotation().w), 0.0f, 1e-4f);
  run_seconds(0.2);
  // Frame 87 is 1.45 s, past the last three turns; four half turns make two full ones.
  EXPECT_NEAR(std::fabs(glm::dot(arrow.local_rotation(), still)), 1.0f, 1e-4f);
}

TEST_F(MusicPlayerTest, ArrowTurnsWaitWhilePausedAndTurnNothingAtScaleZero) {
  hl::SceneObject& arrow = game().MusicArrow->scene_object();
  const glm::quat still = arrow.local_rotation();
  game().MusicBarWapis();
  engine.clock.set_scale(0.0);
  run_seconds(5);
  // The queued turn counts scaled time, so five seconds of frames at scale zero never reach it.
  EXPECT_EQ(arrow.local_rotation(), still);
  // Calling the turn directly skips the wait, yet it still does nothing at scale zero.
  game().MusicArrowAnim();
  EXPECT_EQ(arrow.local_rotation(), still);
}

TEST_F(MusicPlayerTest, SongSwitchTurnsTheSongSourceOffFirst) {
  hl::SoundSource& songs = *engine.world.find_with_tag("Songs")->get<hl::SoundSource>();
  EXPECT_TRUE(songs.is_playing());
  game().SongPlay();
  EXPECT_FALSE(songs.enabled());
  EXPECT_FALSE(songs.is_playing());
  // The flag is true while the source is off, so the first call after scene start sets it.
  EXPECT_TRUE(game().playpause);
  game().SongPlay();
  EXPECT_TRUE(songs.enabled());
  EXPECT_FALSE(game().playpause);
}

}  // namespace
}  // namespace game::test

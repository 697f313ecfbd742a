// Frame-rate management: the target rate from the device's memory, the one-per-run objects,
// and the measured rate, which skips paused frames instead of showing a value that is not
// a number.
#include <gtest/gtest.h>

#include "core/frame_rate.h"
#include "menu_fixture.h"
#include "platform/ui/widgets.h"

namespace game::test {
namespace {

// The fixture adds nothing to GameTest, but the tests on it share one engine across scene changes,
// which is what shows that the settings are applied once per run and not once per scene. The
// target rate test needs a new start for each case, so it builds its own engines instead.
class FrameRate : public GameTest {};

TEST(FrameRateSettings, TargetRateFollowsMemoryAndVsyncThePlatform) {
  struct Case {
    int memory_mb;
    int refresh;
    const char* platform;
    int target;
    int vsync;
  };
  // The first two rows pin the memory limit: 3000 MB still gives -1, and 3001 MB takes the refresh
  // rate. Only the desktop rows expect vsync.
  const Case cases[] = {
      {3000, 60, "android", -1, 0}, {3001, 60, "android", 60, 0},   {3001, 120, "iphone", 120, 0},
      {2048, 90, "desktop", -1, 1}, {8192, 144, "desktop", 144, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.memory_mb) + " MB " + c.platform);
    hl::Engine e(hl::EngineOptions{kGameData, "", true, 1});
    e.device.system_memory_mb = c.memory_mb;
    e.device.refresh_rate = c.refresh;
    e.device.platform = c.platform;
    e.scenes->open_now("Boot");
    EXPECT_EQ(e.device.target_frame_rate, c.target);
    EXPECT_EQ(e.device.vsync_count, c.vsync);
    EXPECT_EQ(e.device.sleep_timeout, -1);
    EXPECT_FALSE(e.device.debug_log_enabled);
  }
}

TEST_F(FrameRate, SettingsApplyOncePerRun) {
  open("Boot");
  // These values differ from what start-up sets, so a second run of the settings in the next scene
  // would show.
  engine.device.target_frame_rate = 30;
  engine.device.debug_log_enabled = true;
  open("MainMenu");
  frames(2);
  EXPECT_EQ(engine.device.target_frame_rate, 30);
  EXPECT_TRUE(engine.device.debug_log_enabled);
  EXPECT_EQ(engine.world.find_all<FPSSettings>(true).size(), 1u);
  EXPECT_EQ(engine.world.find_all<FpsChecker>(true).size(), 1u);
}

class FpsDisplay : public GameTest {
 protected:
  FpsDisplay() {
    open("Boot");
    frames(1);
    text = FpsChecker::instance->fpsText.get();
  }
  // Runs frames until the display changes; returns how many it took.
  int frames_until_shown(double dt, int limit = 1000) {
    // Clearing first makes any text a new write, even when the rate shown is the same as before.
    text->text.clear();
    for (int n = 1; n <= limit; ++n) {
      engine.run_frame(dt);
      if (!text->text.empty()) return n;
    }
    return -1;
  }
  hl::Text* text = nullptr;
};

TEST_F(FpsDisplay, ShowsTheRealRateRoundedUp) {
  struct Case {
    double fps;
    double scale;
    int frames_per_refresh;
    const char* shown;
  };
  const Case cases[] = {
      {60, 1.0, 15, "Fps 60"}, {30, 1.0, 8, "Fps 30"},    {59.3, 1.0, 15, "Fps 60"},
      {60, 0.5, 30, "Fps 60"}, {120, 1.0, 30, "Fps 120"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.fps) + " fps at scale " + std::to_string(c.scale));
    engine.clock.set_scale(c.scale);
    // The first call only runs up to a refresh, so the next one measures a whole interval. At 30
    // fps 0.25 s is 7.5 frames, hence 8; at scale 0.5 it takes 30 frames of 1/60 s, yet the rate
    // shown is still the real 60.
    frames_until_shown(1.0 / c.fps);
    EXPECT_EQ(frames_until_shown(1.0 / c.fps), c.frames_per_refresh);
    EXPECT_EQ(text->text, c.shown);
  }
}

TEST_F(FpsDisplay, PausedFramesAreLeftOutOfTheMeasurement) {
  frames(7);
  engine.clock.set_scale(0.0);
  text->text.clear();
  frames(100);
  EXPECT_EQ(text->text, "");
  engine.clock.set_scale(1.0);
  EXPECT_EQ(frames_until_shown(kFrame), 7) << "8 of the interval's 15 frames ran before the pause";
  EXPECT_EQ(text->text, "Fps 60");
}

}  // namespace
}  // namespace game::test

// The game when its save file stops taking writes, through the store's failing-write hook:
// play goes on, saving is paused (one warning, and one at the close for what it could not
// write), the values live in memory and the file keeps what it had.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/console/runner.h"
#include "app/console/script.h"
#include "platform/engine.h"
#include "platform/scene/scene_manager.h"
#include "platform/store/store.h"

namespace fs = std::filesystem;

namespace {

// The menu pays two adverts and buys truck 1: coins and ownership are written each time.
const fs::path kPlay = fs::path(HAULAGE_TEST_DATA) / "save_faults" / "menu_writes.hscript";

int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

}  // namespace

TEST(SaveFaults, TheMenuPlaysOnWhenWritesFail) {
  struct Case {
    const char* name;
    int writes_before_failing;  // game writes that still reach the disk
  };
  const Case cases[] = {{"from the first write", 0}, {"after the first advert", 1}};
  const fs::path dir = fs::temp_directory_path() / ("haulage-save-faults-" + std::to_string(::getpid()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path save = dir / "save.db";
    {
      hl::Store seed(save);
      seed.set_int("coins", 10000);
    }
    auto commands = hl::console::load_script(kPlay);
    ASSERT_TRUE(commands.ok()) << hl::console::to_string(commands.error());
    testing::internal::CaptureStderr();
    int status = -1;
    {
      hl::Engine engine(hl::EngineOptions{HAULAGE_DATA_DIR, save, true, 1});
      engine.scenes->open_now("MainMenu");
      hl::console::HeadlessHost host(engine);
      if (c.writes_before_failing == 0) {
        engine.store->fail_writes_for_testing(true);
        status = hl::console::run_script(engine, host, commands.value(), kPlay.string(), 60);
      } else {
        // The first advert pays out in the first run; the hook is set before the second.
        const auto& all = commands.value();
        const std::vector<hl::console::Command> first(all.begin(), all.begin() + 7);
        const std::vector<hl::console::Command> rest(all.begin() + 7, all.end());
        status = hl::console::run_script(engine, host, first, kPlay.string(), 60);
        engine.store->fail_writes_for_testing(true);
        if (status == 0) status = hl::console::run_script(engine, host, rest, kPlay.string(), 60);
      }
      EXPECT_FALSE(engine.store->persistent());
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 0) << err;
    // Saving paused, and at the close the writes still could not be made.
    EXPECT_EQ(count_of(err, "warning: store: "), 2) << err;
    EXPECT_EQ(count_of(err, "saving is paused"), 1) << err;
    EXPECT_NE(err.find(save.string()), std::string::npos) << err;
    hl::Store after(save);
    EXPECT_TRUE(after.persistent());
    EXPECT_EQ(after.get_int("coins"), c.writes_before_failing == 0 ? 10000 : 11000);
    EXPECT_EQ(after.get_int("BuyVehicle1"), 0);
  }
  fs::remove_all(dir);
}

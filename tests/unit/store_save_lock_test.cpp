// Tests for hl::SaveLock and the game's refusal to run twice on one save, with real processes.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "app/app.h"
#include "platform/store/save_lock.h"
#include "store_on_disk.h"

namespace fs = std::filesystem;

namespace {

class SaveLockTest : public SaveFolderTest {
 protected:
  SaveLockTest() : SaveFolderTest("lock") {}
  void TearDown() override {
    if (first_ > 0) {
      kill(first_, SIGKILL);
      waitpid(first_, nullptr, 0);
    }
    SaveFolderTest::TearDown();
  }
  fs::path save() const { return dir_ / "saves" / "save.db"; }

  // Starts the game in the background on the save, and waits until it holds it.
  void start_first(const std::string& how) {
    first_ = fork();
    ASSERT_GE(first_, 0);
    if (first_ == 0) {
      const std::string cmd = std::string("exec ") + HAULAGE_BINARY + " --data " + HAULAGE_DATA_DIR + " --save " +
                              save().string() + " " + how + " >/dev/null 2>&1";
      execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    // Waits for a state, not for an amount of time: the loop ends once the first copy has
    // written its id into the lock file, which it does once it holds the lock. Trying the lock
    // here instead could take it from under the first copy as it starts.
    for (int i = 0; i < 6000; ++i) {
      std::string holder;
      std::ifstream(save().string() + ".lock") >> holder;
      if (holder == std::to_string(first_)) return;
      int status = 0;
      ASSERT_EQ(waitpid(first_, &status, WNOHANG), 0) << "the first copy ended with status " << status;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    FAIL() << "the first copy never took the save";
  }

  // Runs the game to its end; its exit status, with what it wrote to stderr in `err`.
  int run(const std::string& how, std::string& err) {
    const std::string cmd = std::string(HAULAGE_BINARY) + " --data " + HAULAGE_DATA_DIR + " --save " + save().string() +
                            " " + how + " 2>&1 >/dev/null";
    err.clear();
    FILE* out = popen(cmd.c_str(), "r");
    if (!out) return -1;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, out)) err += buffer;
    const int status = pclose(out);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  pid_t first_ = -1;
};

TEST_F(SaveLockTest, OneHolderAtATimeAndTheKernelFreesIt) {
  {
    hl::SaveLock first(save());
    ASSERT_EQ(first.outcome(), hl::SaveLock::Outcome::held) << first.error();
    EXPECT_EQ(first.file(), fs::path(save().string() + ".lock"));
    hl::SaveLock second(save());
    EXPECT_EQ(second.outcome(), hl::SaveLock::Outcome::busy);
    EXPECT_EQ(second.holder(), getpid());
  }
  hl::SaveLock again(save());
  EXPECT_EQ(again.outcome(), hl::SaveLock::Outcome::held) << "given up with the object";

  std::ofstream(dir_ / "blocker") << "a file where the save's folder should be";
  hl::SaveLock nowhere(dir_ / "blocker" / "save.db");
  EXPECT_EQ(nowhere.outcome(), hl::SaveLock::Outcome::unavailable);
  EXPECT_NE(nowhere.error().find("blocker"), std::string::npos) << nowhere.error();
}

// Two game processes: the second says in one line that the first has the save and exits with
// its own status, before touching the save; once the first is gone (killed: the kernel frees
// the lock) the game starts again.
TEST_F(SaveLockTest, ASecondCopyOfTheGameOnTheSameSaveSaysSoAndExits) {
  start_first("--headless --scene MainMenu --frames 1000000000");
  if (HasFatalFailure()) return;
  const int coins_before = on_disk(save(), "coins");
  std::string err;
  EXPECT_EQ(run("--headless --scene MainMenu --frames 1", err), hl::kExitSaveInUse) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find("already running with the save " + save().string()), std::string::npos) << err;
  EXPECT_NE(err.find("process " + std::to_string(first_)), std::string::npos) << err;
  EXPECT_EQ(on_disk(save(), "coins"), coins_before);

  // A script run is refused the same way.
  const fs::path script = dir_ / "pay.hscript";
  std::ofstream(script) << "key set coins 99\nframes 1\n";
  EXPECT_EQ(run("--headless --scene MainMenu --script " + script.string(), err), hl::kExitSaveInUse) << err;

  kill(first_, SIGKILL);
  waitpid(first_, nullptr, 0);
  first_ = -1;
  EXPECT_EQ(run("--headless --scene MainMenu --script " + script.string(), err), 0) << err;
  EXPECT_EQ(on_disk(save(), "coins"), 99);
}

}  // namespace

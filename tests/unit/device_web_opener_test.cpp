// Tests for hl::Device::open_url in a windowed run: each opener started is waited for, so clicks
// on web links leave no zombie processes behind.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/device/device.h"
#include "platform/engine.h"

namespace fs = std::filesystem;

namespace {

// Children of this process, running or ended and not yet waited for.
int children() {
  int count = 0;
  const std::string me = std::to_string(getpid());
  for (const auto& entry : fs::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // pid (comm) state ppid ...; comm may hold blanks, so read from the last ')'.
    const auto close = line.rfind(')');
    if (close == std::string::npos) continue;
    char state = 0;
    long ppid = 0;
    if (std::sscanf(line.c_str() + close + 1, " %c %ld", &state, &ppid) == 2 && std::to_string(ppid) == me) ++count;
  }
  return count;
}

TEST(WebOpener, EveryOpenerStartedIsWaitedFor) {
  std::string tmpl = (fs::temp_directory_path() / "haulage-opener-XXXXXX").string();
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr) << std::strerror(errno);
  const fs::path bin = tmpl;
  const fs::path opener = bin / "xdg-open";
  std::ofstream(opener) << "#!/bin/sh\nexit 0\n";
  fs::permissions(opener, fs::perms::owner_all);
  const std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (bin.string() + ":" + old_path).c_str(), 1);
  {
    hl::EngineOptions options;
    options.data_dir = std::string(HAULAGE_TEST_DATA) + "/physics";
    options.headless = false;
    hl::Engine engine(options);
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(engine.device.open_url("https://example.org/" + std::to_string(i)));
    // Waits for the state, however long the openers take to end: once they have, none may stay
    // behind as a zombie.
    int left = 0;
    for (int tries = 0; tries < 3000; ++tries) {
      left = children();
      if (left == 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(left, 0);
  }
  setenv("PATH", old_path.c_str(), 1);
  fs::remove_all(bin);
}

}  // namespace

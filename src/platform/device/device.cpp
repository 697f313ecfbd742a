#include "platform/device/device.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <thread>

#include "platform/trace/trace.h"

extern char** environ;

namespace hl {

bool Device::is_web_address(const std::string& address) {
  auto starts = [&](const char* p) { return address.rfind(p, 0) == 0; };
  // The scheme's length doubles as the match flag, 0 meaning none, and lets the size check refuse
  // a bare scheme. Matching is case-sensitive.
  std::size_t scheme = starts("https://") ? 8 : starts("http://") ? 7 : 0;
  if (scheme == 0 || address.size() <= scheme || address.size() > 2048) return false;
  for (unsigned char ch : address)
    if (ch <= 0x20 || ch >= 0x7f) return false;  // no blanks, controls or raw bytes
  return true;
}

bool Device::open_url(const std::string& address) {
  if (!is_web_address(address)) {
    std::fprintf(stderr, "warning: refused to open '%s': only http and https addresses are opened\n", address.c_str());
    log("refused web address: " + address);
    return false;
  }
  trace().record("web.open", {address});
  if (headless) return true;
  // The address is one argument of the opener, never parsed by a shell.
  pid_t pid = 0;
  char* argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(address.c_str()), nullptr};
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
    std::fprintf(stderr, "warning: could not start xdg-open for %s\n", address.c_str());
    return false;
  }
  // The opener hands the address to the browser and ends; until someone waits for it, it stays
  // a zombie for the rest of the game. Its thread waits for this one child only, so the game's
  // other children (and anyone else's waitpid) are left alone.
  std::thread([pid] {
    int rc = 0;
    do rc = ::waitpid(pid, nullptr, 0);
    while (rc < 0 && errno == EINTR);
  }).detach();
  return true;
}

void Device::quit() {
  if (!quit_requested) trace().record("app.quit");
  quit_requested = true;
}

void Device::log(const std::string& line) {
  if (!debug_log_enabled) return;
  trace().record("log", {line});
  if (!headless) std::fprintf(stderr, "log: %s\n", line.c_str());
}

int Device::random_range(int min, int max) {
  // The distribution includes both ends and needs min <= max - 1, so (0, 3) draws 0, 1 or 2. An
  // empty range returns without advancing the generator.
  if (max <= min) return min;
  return std::uniform_int_distribution<int>(min, max - 1)(rng_);
}

float Device::random_value() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(rng_); }

}  // namespace hl

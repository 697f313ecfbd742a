// Device and application services: frame rate, sync, screen, memory, quality, pointer,
// web pages, quitting, internet reachability, the debug log and seeded random numbers.
#pragma once

#include <cstdint>
#include <random>
#include <string>

namespace hl {

class Device {
 public:
  int target_frame_rate = -1;  // -1: the platform's default
  int vsync_count = 1;
  int sleep_timeout = -2;  // -1 never sleep, -2 the system setting
  int refresh_rate = 60;
  int system_memory_mb = 8192;
  std::string platform = "desktop";  // "desktop", "android", "iphone"
  int quality_level = 2;
  bool cursor_visible = true;
  bool cursor_locked = false;
  bool internet_reachable = true;
  bool debug_log_enabled = true;
  bool headless = true;
  bool quit_requested = false;

  // Opens an http or https address with the system's opener (never through a shell);
  // anything else is refused with a log line. Returns whether it was handed on.
  bool open_url(const std::string& address);
  void quit();
  // A line of the debug log: written (and traced) only while the log is on.
  void log(const std::string& line);
  // Uniform integer in [min, max), like the engine's random range; min when empty.
  int random_range(int min, int max);
  float random_value();  // [0, 1)
  void seed(std::uint32_t s) { rng_.seed(s); }

  static bool is_web_address(const std::string& address);

 private:
  std::mt19937 rng_{1};
};

Device& device();

}  // namespace hl

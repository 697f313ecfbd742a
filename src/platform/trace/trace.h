// The event trace: what the game did, as kinds with text arguments, in order.
#pragma once

#include <cstdint>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

namespace hl {

struct TraceEvent {
  std::uint64_t frame = 0;
  double time = 0.0;  // real time in seconds
  std::string kind;
  std::vector<std::string> args;
};

class Trace {
 public:
  ~Trace();
  // Also writes each event as one JSON line to `file` (stdout for "-").
  bool open_file(const std::string& file);
  void record(std::string kind, std::vector<std::string> args = {});
  // Every event since the start, or only the last `keep_last` ones when that is set.
  const std::deque<TraceEvent>& events() const { return events_; }
  // Bounds the events kept in memory to the newest `count` (0 keeps them all); the file
  // still gets every event.
  void keep_last(std::size_t count);
  void set_clock(std::uint64_t frame, double time) {
    frame_ = frame;
    time_ = time;
  }
  static std::string to_json_line(const TraceEvent& e);

 private:
  std::deque<TraceEvent> events_;
  std::size_t keep_ = 0;
  std::FILE* out_ = nullptr;
  bool own_ = false;
  std::uint64_t frame_ = 0;
  double time_ = 0.0;
};

// The trace of the running engine.
Trace& trace();

}  // namespace hl

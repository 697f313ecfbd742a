/*
 * Stamps events with the frame and time last set, keeps them in memory and, once a file is open,
 * writes each as a line of JSON.
 */
#include "platform/trace/trace.h"

#include <nlohmann/json.hpp>

namespace hl {

Trace::~Trace() {
  if (out_ && own_) std::fclose(out_);
}

bool Trace::open_file(const std::string& file) {
  if (file == "-") {
    out_ = stdout;
    return true;
  }
  out_ = std::fopen(file.c_str(), "w");
  own_ = out_ != nullptr;
  return out_ != nullptr;
}

std::string Trace::to_json_line(const TraceEvent& e) {
  nlohmann::ordered_json j;
  j["frame"] = e.frame;
  j["time"] = std::round(e.time * 1000.0) / 1000.0;
  j["event"] = e.kind;
  j["args"] = e.args;
  // Invalid UTF-8 in the texts is replaced, as dump would otherwise throw.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void Trace::record(std::string kind, std::vector<std::string> args) {
  events_.push_back(TraceEvent{frame_, time_, std::move(kind), std::move(args)});
  if (out_) {
    std::fputs(to_json_line(events_.back()).c_str(), out_);
    std::fputc('\n', out_);
    std::fflush(out_);
  }
  // Dropping comes after writing, so the file still gets events that memory lets go.
  if (keep_ && events_.size() > keep_) events_.pop_front();
}

void Trace::keep_last(std::size_t count) {
  keep_ = count;
  while (keep_ && events_.size() > keep_) events_.pop_front();
}

}  // namespace hl

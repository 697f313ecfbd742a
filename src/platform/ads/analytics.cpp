/*
 * Records named events in the trace and, once start_analytics has run, also appends them as one
 * JSON object per line to a log beside the save file. Both log_event forms share append, which
 * rotates the file before writing when the new line would not fit.
 */
#include "platform/ads/analytics.h"

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/engine.h"
#include "platform/scene/run_single.h"

namespace hl {

Ref<AnalyticsService> AnalyticsService::Instance;

HL_DECLARE(AnalyticsService) {
  return hl::declare<AnalyticsService>("AnalyticsService")
      .static_field("Instance", &AnalyticsService::Instance)
      .op("StartAnalytics", &AnalyticsService::start_analytics);
}

void AnalyticsService::awake() {
  // A component that is not the kept instance leaves here, so its log path stays empty.
  if (!keep_first_instance(*this, Instance)) return;
  const std::filesystem::path& save = engine().options.save_file;
  if (!save.empty()) file_ = save.parent_path() / "analytics.jsonl";
}

void AnalyticsService::start_analytics() { initialised_ = true; }

void AnalyticsService::log_event(const std::string& name) {
  // The trace gets the event even before initialisation; only the file write depends on
  // initialised_.
  trace().record("analytics.log", {name});
  if (initialised_) append(Json{{"event", name}}.dump());
}

void AnalyticsService::log_event(const std::string& name, const std::string& parameter, const std::string& value) {
  trace().record("analytics.log", {name, parameter, value});
  if (initialised_) append(Json{{"event", name}, {"parameter", parameter}, {"value", value}}.dump());
}

// A file that reached the limit becomes analytics.jsonl.1 (replacing the one before) and a new
// one starts, so the log never holds more than two files' worth.
void AnalyticsService::append(const std::string& line) const {
  if (file_.empty()) return;
  std::error_code ec;
  const auto size = std::filesystem::file_size(file_, ec);
  // The 1 counts the newline. With 999,990 bytes on disk, a 9-byte line makes exactly 1,000,000
  // and still fits, while a 10-byte line rotates first. If the size cannot be read, as before the
  // first event, rotation is skipped and the append creates the file.
  if (!ec && size + line.size() + 1 > kAnalyticsFileLimit) {
    std::filesystem::path older = file_;
    older += ".1";
    std::filesystem::rename(file_, older, ec);
    if (ec) std::fprintf(stderr, "warning: cannot move %s aside: %s\n", file_.string().c_str(), ec.message().c_str());
  }
  std::ofstream out(file_, std::ios::app);
  if (out) out << line << '\n';
  if (!out) std::fprintf(stderr, "warning: cannot append to %s\n", file_.string().c_str());
}

}  // namespace hl

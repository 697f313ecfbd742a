// The analytics service: named events, with or without one text parameter, accepted once
// the service is initialised and appended to analytics.jsonl beside the save file, which is
// rotated at 1 MB keeping one older file (analytics.jsonl.1).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/scene/component.h"

namespace hl {

inline constexpr std::uintmax_t kAnalyticsFileLimit = 1'000'000;

class AnalyticsService : public Behaviour {
  HL_CLASS(AnalyticsService, Behaviour)
 public:
  static Ref<AnalyticsService> Instance;

  // The analytics start-up call; events logged before it are dropped.
  void start_analytics();
  bool initialised() const { return initialised_; }
  void log_event(const std::string& name);
  void log_event(const std::string& name, const std::string& parameter, const std::string& value);
  // Where accepted events go; empty while the save lives in memory.
  const std::filesystem::path& log_file() const { return file_; }

  void awake() override;

 private:
  void append(const std::string& line) const;
  bool initialised_ = false;
  std::filesystem::path file_;
};

}  // namespace hl

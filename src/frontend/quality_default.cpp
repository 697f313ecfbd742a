#include "frontend/quality_default.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace hl {

bool is_software_renderer(std::string_view gl_renderer) {
  std::string lower(gl_renderer);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // An empty name is a driver that would not say: it is not trusted with high.
  if (lower.empty()) return true;
  constexpr std::array<std::string_view, 3> kSoftware{"llvmpipe", "softpipe", "swrast"};
  return std::any_of(kSoftware.begin(), kSoftware.end(),
                     [&](std::string_view name) { return lower.find(name) != std::string::npos; });
}

int default_quality(std::string_view gl_renderer) {
  return is_software_renderer(gl_renderer) ? kQualityLow : kQualityHigh;
}

}  // namespace hl

/*
 * Builds the composed store keys and changes saved counters within their limits.
 */
#include "core/keys.h"

#include <algorithm>
#include <limits>

#include "platform/store/prefs.h"

namespace haulage::key {

std::string per_truck(std::string_view prefix, int index) { return std::string(prefix) + std::to_string(index); }

std::string_view mode_name(int mode) {
  switch (mode) {
    case 1:
      return "pickDrop";
    case 2:
      return "free";
    // Any number other than 1 or 2 counts as parking, negative ones included.
    default:
      return "parking";
  }
}

std::string best_time(int level, int mode) {
  return "best_time." + std::to_string(level) + "." + std::string(mode_name(mode));
}

std::string stars(int level, int mode) { return "stars." + std::to_string(level) + "." + std::string(mode_name(mode)); }

// A saved count is a 32-bit int: at either end it stays there rather than wrap round to the other.
void add(std::string_view key, int delta) {
  // The sum is taken in 64 bits because an int could overflow before the clamp: 2147483600 plus
  // 500 gives 2147484100, stored as 2147483647.
  const long long sum = static_cast<long long>(hl::prefs().get_int(key)) + delta;
  hl::prefs().set_int(key, static_cast<int>(std::clamp<long long>(sum, std::numeric_limits<int>::min(),
                                                                  std::numeric_limits<int>::max())));
}

int unlocked_levels() {
  // Reading can therefore write to the store; only 0 is replaced, any other value is returned as
  // it stands.
  if (hl::prefs().get_int(levels) == 0) hl::prefs().set_int(levels, 1);
  return hl::prefs().get_int(levels);
}

}  // namespace haulage::key

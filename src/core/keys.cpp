/*
 * Builds per-truck key names and changes stored integers; unlocked_levels() can also write, since
 * it replaces a 0 with 1 before returning.
 */
#include "core/keys.h"

#include "platform/store/prefs.h"

namespace haulage::key {

std::string per_truck(std::string_view prefix, int index) { return std::string(prefix) + std::to_string(index); }

void add(std::string_view key, int delta) { hl::prefs().set_int(key, hl::prefs().get_int(key) + delta); }

int unlocked_levels() {
  if (hl::prefs().get_int(levels) == 0) hl::prefs().set_int(levels, 1);
  return hl::prefs().get_int(levels);
}

}  // namespace haulage::key

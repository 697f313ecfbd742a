#include "driving/best_times.h"

#include <algorithm>

#include "core/keys.h"
#include "core/level_table.h"
#include "platform/store/prefs.h"
#include "platform/store/store.h"

namespace haulage {

int stars_for(int level, double seconds) {
  const LevelRow* row = level_row(level);
  if (!row) return 1;
  if (seconds < row->three_stars) return 3;
  if (seconds < row->two_stars) return 2;
  return 1;
}

Finish record_finish(int level, int mode, double seconds) {
  hl::Prefs& prefs = hl::prefs();
  const std::string best_key = key::best_time(level, mode);
  // Stored as a float: compared as one, so a run that rounds to the stored best is no new best.
  const float run = static_cast<float>(seconds);
  Finish finish;
  finish.seconds = seconds;
  finish.new_best = !prefs.store().has_float(best_key) || run < prefs.get_float(best_key);
  if (finish.new_best) {
    prefs.set_float(best_key, run);
    prefs.set_int(key::stars(level, mode), stars_for(level, run));
  }
  finish.best = prefs.get_float(best_key);
  finish.stars = std::clamp(prefs.get_int(key::stars(level, mode)), 0, 3);
  return finish;
}

}  // namespace haulage

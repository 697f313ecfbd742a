// A finished level's best time and stars, kept per level and mode.
#pragma once

namespace haulage {

struct Finish {
  double seconds = 0.0;  // this run
  double best = 0.0;     // the best after this run
  int stars = 0;         // earned by the best
  bool new_best = false;
};

// The stars a finish of `level` in `seconds` earns, by the level's row of the table of levels;
// a level outside the table earns one for finishing.
int stars_for(int level, double seconds);

// Records a finish of `level` in `mode` that took `seconds`: a run faster than the stored best
// (or the first finish) becomes the best, and its stars are written with it. Both keys are
// written in the caller's frame, so they reach the save file in the same commit as the rest of
// the finish.
Finish record_finish(int level, int mode, double seconds);

}  // namespace haulage

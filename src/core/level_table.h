// The table of levels (data/levels/levels.json): one row per level, read by the game and by the
// level kit, so that a level is its script and its row.
#pragma once

#include <string>
#include <vector>

namespace haulage {

struct LevelRow {
  int level = 0;
  int limit = 0;             // the countdown, in whole seconds
  double three_stars = 0.0;  // a finish in fewer seconds earns three stars,
  double two_stars = 0.0;    // in fewer than these two, else one
  int next = 0;              // the level the complete panel's Next opens; 0: back to the menu
  std::string receiver;      // the class whose instance a rewarded advert reaches; empty: none
  std::string title;         // the start panel's heading
  std::string goal;          // the start panel's instructions
};

// The rows in level order, numbered 1, 2, … without gaps. Read from the data folder on first
// use; a table that does not hold to its rules raises ContentError naming the row and column.
const std::vector<LevelRow>& level_table();

// The row of level `n`; null for a number outside the table.
const LevelRow* level_row(int n);

int level_count();

}  // namespace haulage

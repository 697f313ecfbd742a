// The level check: builds every level of the driving scene and checks that its route can be driven.
#pragma once

#include <string>
#include <vector>

#include "app/app.h"

namespace hl {

class SceneObject;

// What is wrong with one built level, each line naming the level, the object and what it lacks;
// empty when the level is sound. `root` is the level's copy in the world.
std::vector<std::string> check_level_route(int level, const SceneObject& root);

// Builds each level in turn in a fresh headless engine (every reference, binding and template
// resolved by the loader) and checks its route; prints a line per fault and a closing count.
// Returns the exit status: 0 when every level passed, 1 otherwise.
int check_levels(const AppOptions& options);

}  // namespace hl

// The view check: from every 10 m of every level's route, each truck's default chase view shows the route ahead.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/app.h"

namespace hl {

class SceneObject;
class World;

// What is wrong with the views from one built level, with the player's truck shown: at every
// 10 m of the route (the rounded path the route driver drives), the truck put there along the
// route, the chase camera's default view must show the place 40 m further along (half a metre
// above the road) inside its narrowest lens and not behind any part the truck draws; and none of
// the camera key's views (behind, cab, high behind) may stand inside a solid collider, inside
// or within the near clip of the truck's drawn parts, or under the road. In a level that couples
// a trailer the same again with the first of its trailers coupled, 60 m ahead (less where a
// hairpin takes the far end beside or behind the truck, never under 40 m), the trailer's parts
// counting as the truck's. Neither that place nor the nearest route arrow before the truck that
// the view shows may lie under a banner slot of the screen's lower half (data/settings.json) at
// the largest UI scale. `models` is where the models are read for their extents.
std::vector<std::string> check_level_views(int level, int truck, const SceneObject& root, World& world,
                                           const std::filesystem::path& models);

// Builds each level with each of the three trucks in a fresh headless engine and checks its
// views; prints a line per fault and a closing count. Returns 0 when all passed, 1 otherwise.
int check_views(const AppOptions& options);

}  // namespace hl

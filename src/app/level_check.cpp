/*
 * Replays a level's waypoints as a line on the ground and reports where that line breaks the
 * level's layout. One pass over the active objects sorts box colliders into road pieces and
 * triggers to be driven through and picks the finish; a walk along the waypoints then tests both
 * lists. An outer loop builds one level after another in its own engine, hands the built root to
 * that test, and turns the returned lines into output and pass counts. An empty list is what
 * counts as a pass.
 */
#include "app/level_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <glm/gtc/quaternion.hpp>

#include "driving/level_seletion.h"
#include "menu/main_menu.h"
#include "platform/engine.h"
#include "platform/physics/collider.h"
#include "platform/scene/errors.h"
#include "platform/scene/scene_manager.h"

namespace hl {

namespace {

// How far a waypoint may stray past a road piece's edge, and how close to the spawn marker
// the route must begin.
constexpr float kRoadTolerance = 0.3f;
constexpr float kSpawnTolerance = 3.0f;
// The last waypoint may lie past the finish's trigger: the parking mark stands beyond the line.
constexpr float kFinishReach = 20.0f;
// Keep this shorter than the thinnest trigger on a route: only the sampled points are tested, so a
// thinner one could fall between two of them.
constexpr float kSampleStep = 0.5f;
// The band of heights a truck's body fills: a trigger that misses it cannot be driven into.
constexpr float kTruckLow = 0.3f, kTruckHigh = 2.5f;
// Faults past this count are dropped per level. The level still fails, since the list is no longer
// empty.
constexpr std::size_t kMostFaults = 4;

// A box collider's footprint on the ground, with its height band.
struct Footprint {
  glm::vec3 centre;
  glm::quat rotation;
  glm::vec3 half;
  const SceneObject* object;

  // Turns the point into the box's own axes, so a rotated road piece is tested along its real
  // edges. The point borrows the centre's height and local y is ignored, leaving height to the
  // other test.
  bool covers(glm::vec2 p, float tolerance) const {
    const glm::vec3 local = glm::inverse(rotation) * (glm::vec3(p.x, centre.y, p.y) - centre);
    return std::abs(local.x) <= half.x + tolerance && std::abs(local.z) <= half.z + tolerance;
  }
  // Heights are world y, not height above the road. A box centred at 3 with half height 1 spans 2
  // to 4 and counts; one centred at 5 spans 4 to 6 and does not.
  bool spans_truck_height() const { return centre.y - half.y <= kTruckHigh && centre.y + half.y >= kTruckLow; }
};

glm::vec3 world_scale(const SceneObject& o) {
  glm::vec3 s = o.local_scale();
  for (ObjectRef p = o.parent(); p.alive(); p = p->parent()) s *= p->local_scale();
  return s;
}

// The object's own name counts as well as its ancestors'; the root's name does not.
bool under_named(const SceneObject& o, const SceneObject& root, std::string_view name) {
  for (const SceneObject* p = &o; p && p != &root; p = p->parent().alive() ? &*p->parent() : nullptr)
    if (p->name() == name) return true;
  return false;
}

std::string path_of(const SceneObject& o, const SceneObject& root) {
  std::string path = o.name();
  for (ObjectRef p = o.parent(); p.alive() && &*p != &root; p = p->parent()) path = p->name() + "/" + path;
  return path;
}

// Parents come before children, and an inactive object ends the descent, so its whole subtree is
// skipped.
template <class F>
void visit_active(const SceneObject& o, F&& f) {
  if (!o.active_in_hierarchy()) return;
  f(o);
  for (int i = 0; i < o.child_count(); ++i) visit_active(o.child(i), f);
}

const SceneObject* child_named(const SceneObject& o, std::string_view name) {
  ObjectRef c = o.find_child(name);
  return c.alive() ? &*c : nullptr;
}

// The y of the result is world z, here and in the coordinates printed in faults.
glm::vec2 ground(glm::vec3 p) { return {p.x, p.z}; }

}  // namespace

std::vector<std::string> check_level_route(int level, const SceneObject& root) {
  std::vector<std::string> faults;
  auto fault = [&](const std::string& what) {
    if (faults.size() < kMostFaults) faults.push_back("Level " + std::to_string(level) + ": " + what);
  };
  const SceneObject* route = child_named(root, "Route");
  const SceneObject* path = route ? child_named(*route, "Path") : nullptr;
  const SceneObject* spawn = route ? child_named(*route, "Spawn") : nullptr;
  if (!path || path->child_count() < 2) {
    fault(path ? "Route/Path needs two waypoints at least" : "there is no Route/Path of waypoints");
    return faults;
  }
  std::vector<glm::vec2> points;
  for (int i = 0; i < path->child_count(); ++i) points.push_back(ground(path->child(i).position()));
  // From here on faults are collected without returning, so one run can show several. The guard
  // above ensures two points, which keeps front() and back() valid.
  if (!spawn)
    fault("there is no Route/Spawn marker");
  else if (float d = glm::distance(points.front(), ground(spawn->position())); d > kSpawnTolerance)
    fault("Route/Path/" + path->child(0).name() + " lies " + std::to_string(static_cast<int>(std::lround(d))) +
          " m from Route/Spawn");

  std::vector<Footprint> roads, triggers;
  const SceneObject* finish = nullptr;
  visit_active(root, [&](const SceneObject& o) {
    for (const auto& c : o.components()) {
      // Matches by name prefix; the first enabled match in visiting order wins.
      if (c->info().name.rfind("FinishLine", 0) == 0 && c->enabled() && !finish) finish = &o;
      auto* box = component_cast<BoxCollider>(c.get());
      if (!box || !box->enabled()) continue;
      // The collider's centre is in the object's local space, so it is scaled, then rotated, then
      // moved.
      Footprint f{o.position() + o.rotation() * (box->center * world_scale(o)), o.rotation(),
                  box->shape(world_scale(o)).dims * 0.5f, &o};
      if (!box->is_trigger && under_named(o, root, "Road"))
        roads.push_back(f);
      else if (box->is_trigger && !under_named(o, root, "Props") && f.spans_truck_height())
        triggers.push_back(f);
    }
  });

  // Walk the route in short steps: every step on a road piece, noting the triggers it enters.
  std::vector<bool> entered(triggers.size(), false);
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const glm::vec2 a = points[i], b = points[i + 1];
    // Rounding up keeps steps within the limit: 10.2 m gives 21 steps of about 0.49 m. The minimum
    // of 1 avoids dividing by zero when two waypoints coincide.
    const int steps = std::max(1, static_cast<int>(std::ceil(glm::distance(a, b) / kSampleStep)));
    bool off_road = false;
    for (int s = 0; s <= steps; ++s) {
      const glm::vec2 p = a + (b - a) * (static_cast<float>(s) / static_cast<float>(steps));
      if (!off_road && std::none_of(roads.begin(), roads.end(), [&](auto& r) { return r.covers(p, kRoadTolerance); })) {
        char at[64];
        std::snprintf(at, sizeof at, " at (%.1f, %.1f)", p.x, p.y);
        fault("Route/Path leaves the road between " + path->child(static_cast<int>(i)).name() + " and " +
              path->child(static_cast<int>(i + 1)).name() + at);
        // One report per stretch is enough, but the walk goes on so that triggers further along
        // are still marked.
        off_road = true;
      }
      for (std::size_t t = 0; t < triggers.size(); ++t)
        if (!entered[t] && triggers[t].covers(p, 0.0f)) entered[t] = true;
    }
  }
  for (std::size_t t = 0; t < triggers.size(); ++t)
    if (!entered[t]) fault("Route/Path does not pass through the trigger of " + path_of(*triggers[t].object, root));

  if (!finish)
    fault("there is no finish line");
  else if (float d = glm::distance(points.back(), ground(finish->position())); d > kFinishReach)
    fault("Route/Path ends " + std::to_string(static_cast<int>(std::lround(d))) + " m from the finish " +
          path_of(*finish, root));
  return faults;
}

int check_levels(const AppOptions& options) {
  AppOptions o = options;
  o.save_file.clear();  // a store in memory: the check leaves the player's save alone
  int passed = 0, failed = 0;
  std::size_t level_count = 1;
  // The bound starts at 1 and is replaced once a level is built. If the first level fails to
  // build, the loop ends there with one failure.
  for (std::size_t n = 1; n <= level_count; ++n) {
    const int level = static_cast<int>(n);
    std::vector<std::string> faults;
    try {
      Engine engine(engine_options(o, true));
      MainMenu::levelNo = level;
      engine.scenes->open_now("GamePlay");
      for (int frame = 0; frame < 2; ++frame) engine.run_frame(1.0 / o.fps);
      LevelSeletion* setup = engine.world.find<LevelSeletion>();
      if (!setup || !setup->level().alive()) {
        faults.push_back("Level " + std::to_string(level) + ": the driving scene built no level");
      } else {
        // The root belongs to this turn's engine, so it is checked before the engine goes out of
        // scope; the faults are plain strings and outlive it.
        level_count = setup->levels.size();
        faults = check_level_route(level, *setup->level());
      }
    } catch (const ContentError& e) {
      faults.push_back("Level " + std::to_string(level) + ": " + e.what());
    }
    for (const std::string& f : faults) std::printf("%s\n", f.c_str());
    ++(faults.empty() ? passed : failed);
  }
  MainMenu::levelNo = 0;
  std::printf("levels: %d passed, %d failed\n", passed, failed);
  return failed ? 1 : 0;
}

}  // namespace hl

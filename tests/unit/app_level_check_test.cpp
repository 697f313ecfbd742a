// The level check on small hand-built routes: a sound one passes, each fault is named.
#include "app/level_check.h"
#include "missions/finish_line.h"
#include "platform/physics/collider.h"
#include "runtime_fixture.h"

namespace hl {
namespace {

// A route 100 m along +Z: a road piece, a goal's trigger half-way, the finish at the end.
struct RouteCase {
  // Also becomes the test's name, so it keeps to letters, digits and underscores. The defaults
  // below describe a sound route, and each faulty case departs from them.
  const char* name;
  bool with_path = true;
  float spawn_x = 0.0f;          // where the spawn marker stands, the path starting at x = 0
  float road_length = 110.0f;    // from z = -5
  float goal_x = 0.0f;           // the goal's trigger, at z = 50
  const char* goal_parent = "";  // "Props" puts the goal among the scenery
  float finish_z = 100.0f;
  // In the order the check reports them, without the "Level 7: " that the test puts in front.
  std::vector<std::string> faults;
};

class LevelCheckTest : public test::RuntimeTest, public ::testing::WithParamInterface<RouteCase> {
 protected:
  // The position is set after the parent is attached and is meant in world space, so the numbers
  // in the cases can be compared directly.
  SceneObject& make(const char* name, ObjectRef parent, glm::vec3 at = glm::vec3(0.0f)) {
    SceneObject& o = engine.world.create(name, parent);
    o.set_position(at);
    return o;
  }
  void box(SceneObject& o, glm::vec3 size, bool trigger) {
    auto& b = o.add<BoxCollider>();
    b.size = size;
    b.is_trigger = trigger;
  }
};

TEST_P(LevelCheckTest, NamesWhatTheRouteLacks) {
  const RouteCase& c = GetParam();
  SceneObject& root = make("Level7", {});
  SceneObject& route = make("Route", &root);
  make("Spawn", &route, {c.spawn_x, 0, 0});
  SceneObject& road = make("Road", &route);
  // Centred so that the road starts at z = -5: a length of 110 reaches z = 105, one of 60 just z =
  // 55. Half the 0.1 m thickness below zero puts its top at y = 0, level with the path.
  box(make("Road0", &road, {0, -0.05f, c.road_length / 2 - 5}), {10, 0.1f, c.road_length}, false);
  if (c.with_path) {
    SceneObject& path = make("Path", &route);
    make("P0", &path, {0, 0, 0});
    make("P1", &path, {0, 0, 100});
  }
  // An empty name leaves the goal directly under Route; otherwise an extra parent is made for it.
  SceneObject& goal_parent = *c.goal_parent ? make(c.goal_parent, &route) : route;
  // The trigger is 6 m wide, so at x = 0 it spans -3 to 3 and the path runs through it. At x = 12
  // it spans 9 to 15 and the path misses it.
  box(make("Goal", &goal_parent, {c.goal_x, 0, 50}), {6, 4, 6}, true);
  SceneObject& finish = make("Finish", &route, {0, 0, c.finish_z});
  // 6 m deep: at z = 100 it spans 97 to 103 and takes in the path's end. At z = 140 it starts at
  // 137, out of reach of a path ending at 100.
  box(finish, {10, 4, 6}, true);
  finish.add<FinishLine>();

  std::vector<std::string> expected;
  for (const std::string& f : c.faults) expected.push_back("Level 7: " + f);
  // Compares whole lists, so an extra fault, a missing one or a changed order fails the case.
  EXPECT_EQ(check_level_route(7, root), expected);
}

// Two cases put the goal at x = 12: under Route it is a fault, under Props it is ignored. The last
// case lengthens the road to 160 m, so it still lies under the far finish, and expects two faults
// from that one displacement: the missed trigger and the 40 m gap.
INSTANTIATE_TEST_SUITE_P(
    Routes, LevelCheckTest,
    ::testing::Values(
        RouteCase{"sound", true, 0, 110, 0, "", 100, {}},
        RouteCase{"no_path", false, 0, 110, 0, "", 100, {"there is no Route/Path of waypoints"}},
        RouteCase{"far_from_spawn", true, 8, 110, 0, "", 100, {"Route/Path/P0 lies 8 m from Route/Spawn"}},
        RouteCase{
            "road_too_short", true, 0, 60, 0, "", 100, {"Route/Path leaves the road between P0 and P1 at (0.0, 55.5)"}},
        RouteCase{"goal_beside_the_route",
                  true,
                  0,
                  110,
                  12,
                  "",
                  100,
                  {"Route/Path does not pass through the trigger of Route/Goal"}},
        RouteCase{"scenery_trigger_ignored", true, 0, 110, 12, "Props", 100, {}},
        RouteCase{"finish_far_past_the_end",
                  true,
                  0,
                  160,
                  0,
                  "",
                  140,
                  {"Route/Path does not pass through the trigger of Route/Finish",
                   "Route/Path ends 40 m from the finish Route/Finish"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hl

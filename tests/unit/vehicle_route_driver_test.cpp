// The route driver: how it rounds and plans a route, and a truck with its trailer following
// routes through the real frame loop: the test road of bends, a long straight, and the times it
// waits, gives up or lets go.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/physics/rigid_body.h"
#include "platform/scene/object.h"
#include "platform/scene/world.h"
#include "platform/trace/probes.h"
#include "platform/vehicle/route_driver.h"
#include "platform/vehicle/trailer.h"
#include "platform/vehicle/vehicle_controller.h"
#include "test_engine.h"

namespace hl {
namespace {

using test::TestEngine;

glm::vec2 ground(glm::vec3 p) { return {p.x, p.z}; }

float distance_to(const std::vector<glm::vec2>& line, glm::vec2 p) {
  float best = 1e9f;
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    const glm::vec2 a = line[i];
    const glm::vec2 ab = line[i + 1] - a;
    const float u = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    best = std::min(best, glm::distance(a + ab * u, p));
  }
  return best;
}

// Points on a right-hand bend from `start` heading +z, then a straight of `run_out` metres.
std::vector<glm::vec2> arc(glm::vec2 start, float radius, int steps, float step_degrees, float run_out = 0.0f) {
  std::vector<glm::vec2> points{start};
  const glm::vec2 centre = start + glm::vec2(radius, 0.0f);
  float a = 0.0f;
  for (int i = 1; i <= steps; ++i) {
    a = glm::radians(step_degrees * static_cast<float>(i));
    points.push_back(centre + radius * glm::vec2(-std::cos(a), std::sin(a)));
  }
  if (run_out > 0.0f) points.push_back(points.back() + run_out * glm::vec2(std::sin(a), std::cos(a)));
  return points;
}

// Route points laid as the level scripts lay them: one at the end of each straight and one every
// 10 degrees of a bend (degrees > 0 turn right), to the millimetre, from (0, 0) heading +z.
class LaidRoute {
 public:
  LaidRoute& straight(double length) {
    x_ += length * std::sin(yaw_);
    z_ += length * std::cos(yaw_);
    keep();
    return *this;
  }
  LaidRoute& bend(double degrees, double radius) {
    const int steps = static_cast<int>(std::ceil(std::fabs(degrees) / 10.0));
    const double step = glm::radians(degrees / steps);
    const double chord = 2.0 * radius * std::sin(std::fabs(step) / 2.0);
    for (int i = 0; i < steps; ++i) {
      x_ += chord * std::sin(yaw_ + step / 2.0);
      z_ += chord * std::cos(yaw_ + step / 2.0);
      yaw_ += step;
      keep();
    }
    return *this;
  }
  const std::vector<glm::vec2>& points() const { return points_; }

 private:
  void keep() {
    points_.emplace_back(static_cast<float>(std::round(x_ * 1000.0) / 1000.0),
                         static_cast<float>(std::round(z_ * 1000.0) / 1000.0));
  }
  std::vector<glm::vec2> points_{{0.0f, 0.0f}};
  double x_ = 0.0, z_ = 0.0, yaw_ = 0.0;
};

// A chicane, then a U-turn of two 90 degree bends to one side: the turns where the rounded path
// once drifted off its points, more at every corner.
std::vector<glm::vec2> chicane_and_u_turn(double side) {
  LaidRoute r;
  r.straight(40).bend(30, 25).bend(-60, 25).bend(30, 25).straight(60);
  r.bend(side * 90, 20).straight(30).bend(side * 90, 20).straight(60);
  return r.points();
}

// ---- the path ----------------------------------------------------------------------------

TEST(RoutePath, RoundsCornersWithinTheCutAndPlansTheSpeedForBendsAndTheStop) {
  struct Case {
    const char* what;
    std::vector<glm::vec2> points;
    float bend_radius;  // of the rounded corner, as the path should have it
  };
  const std::vector<Case> cases = {
      {"a right angle between long legs", {{0, 0}, {0, 60}, {60, 60}}, 6.04f},
      {"a bend of radius 20 in steps of 10 degrees", arc({0, 0}, 20.0f, 9, 10.0f, 60.0f), 20.0f},
      {"a hairpin of radius 15 in steps of 15 degrees", arc({0, 0}, 15.0f, 12, 15.0f, 60.0f), 15.0f},
  };
  const RoutePath::Limits limits;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RoutePath path(c.points, c.points.front(), limits);
    for (int i = 0; i < path.point_count(); ++i)
      EXPECT_LE(glm::distance(path.at(path.point_distance(i)), c.points[static_cast<std::size_t>(i)]),
                limits.corner_cut + 0.01f);
    float sharpest = 0.0f;
    for (float s = 0.0f; s <= path.length(); s += 0.25f) {
      EXPECT_LE(distance_to(c.points, path.at(s)), limits.corner_cut + 0.01f) << "at " << s;
      sharpest = std::max(sharpest, path.curvature(s));
    }
    EXPECT_NEAR(1.0f / sharpest, c.bend_radius, 0.05f * c.bend_radius);
    const float in_bend = path.speed_limit(path.point_distance(c.points.size() == 3 ? 1 : 3));
    EXPECT_NEAR(in_bend, std::sqrt(limits.lateral_accel * c.bend_radius), 0.1f);
    // Near the end the plan is a steady stop, and at the last point it stands.
    EXPECT_NEAR(path.speed_limit(path.length() - 2.0f), std::sqrt(2.0f * limits.deceleration * 2.0f), 0.01f);
    EXPECT_EQ(path.speed_limit(path.length()), 0.0f);
  }
}

TEST(RoutePath, KeepsToItsPointsThroughEveryCornerOfALongRoute) {
  for (const double side : {-1.0, 1.0}) {
    SCOPED_TRACE(side < 0 ? "U-turn to the left" : "U-turn to the right");
    const std::vector<glm::vec2> points = chicane_and_u_turn(side);
    const RoutePath path(points, points.front(), RoutePath::Limits{});
    for (int i = 0; i < path.point_count(); ++i)
      EXPECT_LT(glm::distance(path.at(path.point_distance(i)), points[static_cast<std::size_t>(i)]), 0.15f)
          << "point " << i;
    EXPECT_LT(glm::distance(path.at(path.length()), points.back()), 0.01f);
  }
}

TEST(RoutePath, ProjectsOntoTheNearerLegAndRunsOnPastTheEnds) {
  const std::vector<glm::vec2> hairpin = arc({0, 0}, 15.0f, 12, 15.0f);
  const std::vector<glm::vec2> points = [&] {
    std::vector<glm::vec2> p{{0, -40}};
    p.insert(p.end(), hairpin.begin(), hairpin.end());
    p.push_back({30, -40});
    return p;
  }();
  const RoutePath path(points, points.front(), RoutePath::Limits{});
  // Between the two legs of the hairpin, nearer the way back: the search from the first leg
  // stays on it, the whole-path search takes the nearer leg.
  const float first_leg = path.project({10, -20}, 20.0f, 3.0f, 6.0f);
  EXPECT_NEAR(first_leg, 20.0f, 0.01f);
  EXPECT_NEAR(path.at(path.project({22, -20})).x, 30.0f, 0.01f);
  EXPECT_NEAR(path.project({0, -50}), -10.0f, 0.01f);
  EXPECT_NEAR(path.at(path.length() + 5.0f).y, -45.0f, 0.01f);
}

TEST(PursuitSteer, TurnsTowardTheGoalAndFullyWhenItIsBehind) {
  struct Case {
    glm::vec2 goal;
    float steer;
  };
  const std::vector<Case> cases = {
      {{0, 10}, 0.0f}, {{-1, 10}, -0.151f}, {{1, 10}, 0.151f}, {{5, 5}, 1.0f}, {{-3, -2}, -1.0f}, {{3, -2}, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.goal.x << "," << c.goal.y);
    EXPECT_NEAR(pursuit_steer({0, 0}, {0, 1}, c.goal, 4.0f, glm::radians(30.0f)), c.steer, 0.001f);
  }
}

// ---- following ---------------------------------------------------------------------------

SceneObject& path_of(TestEngine& t) { return *t.object("Route").find_child("Path"); }

std::vector<glm::vec2> centre_line(TestEngine& t) {
  std::vector<glm::vec2> line;
  SceneObject& path = path_of(t);
  for (int i = 0; i < path.child_count(); ++i) line.push_back(ground(path.child(i).position()));
  // The road starts 14 m behind the first point, under the trailer.
  line.insert(line.begin(), line.front() - glm::vec2(0.0f, 14.0f));
  return line;
}

// A route of points added to a scene in code.
SceneObject& route(TestEngine& t, const std::vector<glm::vec2>& points) {
  SceneObject& r = t.engine.world.create("TestRoute");
  for (std::size_t i = 0; i < points.size(); ++i)
    t.engine.world.create("W" + std::to_string(i), &r).set_position({points[i].x, 0.0f, points[i].y});
  return r;
}

void follow(SceneObject& route, float kmh) { ASSERT_EQ(Probes::get().follow(route, kmh, "follow test"), ""); }

bool following() { return Probes::get().following(); }

// Runs frames while the follow is under way, at most `limit` seconds; calls `each` every frame.
int run_follow(TestEngine& t, double limit, const std::function<void()>& each = {}) {
  int frames = 0;
  while (following() && frames < limit * 60) {
    t.frames(1);
    ++frames;
    if (each) each();
  }
  return frames;
}

TEST(RouteDriver, DrivesTheBendsWithATrailerOnTheRoadTheSameEachTime) {
  struct Run {
    int frames = 0;
    glm::vec3 truck{0.0f};
    glm::vec3 trailer{0.0f};
  };
  std::vector<Run> runs;
  for (int run = 0; run < 2; ++run) {
    TestEngine t("Bends");
    const std::vector<glm::vec2> line = centre_line(t);
    SceneObject& truck = t.object("Truck");
    SceneObject& trailer = t.object("Trailer");
    VehicleController& v = t.component<VehicleController>("Truck");
    t.frames(1);
    ASSERT_TRUE(t.component<Trailer>("Trailer").coupled());
    follow(path_of(t), 30.0f);
    float off_road = 0.0f;
    float fastest = 0.0f;
    const int frames = run_follow(t, 120, [&] {
      // The truck's axles and the trailer's kingpin and axles, 1.2 m from the sides of an 8 m road.
      for (const glm::vec3 p : {truck.transform_point({0, 0, 2.2f}), truck.transform_point({0, 0, -2.2f}),
                                trailer.position(), trailer.transform_point({0, 0, -6.8f})})
        off_road = std::max(off_road, distance_to(line, ground(p)));
      fastest = std::max(fastest, v.speed());
    });
    EXPECT_FALSE(following());
    EXPECT_LT(off_road, 4.0f - 1.2f);
    EXPECT_LE(fastest, 33.0f);
    EXPECT_LT(glm::distance(ground(truck.position()), line.back()), 1.5f);
    // It holds the brake there.
    const glm::vec3 stopped = truck.position();
    t.seconds(5);
    EXPECT_LT(glm::distance(truck.position(), stopped), 0.15f);
    EXPECT_TRUE(t.engine.input.handbrake);
    runs.push_back({frames, truck.position(), trailer.position()});
  }
  EXPECT_EQ(runs[0].frames, runs[1].frames);
  EXPECT_EQ(runs[0].truck, runs[1].truck);
  EXPECT_EQ(runs[0].trailer, runs[1].trailer);
}

TEST(RouteDriver, TakesAUTurnToEitherSideWithATrailerCloseToThePath) {
  for (const double side : {-1.0, 1.0}) {
    SCOPED_TRACE(side < 0 ? "U-turn to the left" : "U-turn to the right");
    TestEngine t("Yard");
    SceneObject& truck = t.object("Truck");
    SceneObject& trailer = t.object("Trailer");
    t.frames(1);
    const std::vector<glm::vec2> points = chicane_and_u_turn(side);
    // The trailer starts behind the first point, the cab stops a little past the last.
    std::vector<glm::vec2> line = points;
    line.insert(line.begin(), glm::vec2(0.0f, -20.0f));
    line.push_back(points.back() + 10.0f * glm::normalize(points.back() - points[points.size() - 2]));
    follow(route(t, points), 30.0f);
    float truck_off = 0.0f;
    float trailer_off = 0.0f;
    run_follow(t, 120, [&] {
      for (const glm::vec3 p : {truck.transform_point({0, 0, 2.2f}), truck.transform_point({0, 0, -2.2f})})
        truck_off = std::max(truck_off, distance_to(line, ground(p)));
      trailer_off = std::max(trailer_off, distance_to(line, ground(trailer.transform_point({0, 0, -6.8f}))));
    });
    EXPECT_FALSE(following());
    EXPECT_LT(truck_off, 1.0f);
    // Its axles cut inside a 20 m bend by about a metre, as any trailer's do.
    EXPECT_LT(trailer_off, 1.5f);
    EXPECT_LT(glm::distance(ground(truck.position()), points.back()), 1.5f);
  }
}

TEST(RouteDriver, HoldsItsSpeedOnALongStraightAndStopsAtTheEnd) {
  TestEngine t("Yard");
  SceneObject& truck = t.object("Truck");
  VehicleController& v = t.component<VehicleController>("Truck");
  t.frames(1);
  follow(route(t, {{0, 0}, {0, 300}, {0, 700}}), 80.0f);
  float fastest = 0.0f;
  run_follow(t, 120, [&] { fastest = std::max(fastest, v.speed()); });
  EXPECT_FALSE(following());
  EXPECT_GT(fastest, 77.0f);
  EXPECT_LT(fastest, 83.0f);
  EXPECT_LT(glm::distance(truck.position(), glm::vec3(0, truck.position().y, 700)), 1.5f);
  EXPECT_LT(std::fabs(truck.position().x), 0.5f);
}

TEST(RouteDriver, WaitsWhileTheTruckIsHeldAndDrivesOnAfterwards) {
  struct Case {
    const char* what;
    std::function<void(TestEngine&, bool held)> hold;
  };
  const std::vector<Case> cases = {
      {"kinematic body", [](TestEngine& t, bool held) { t.object("Truck").get<RigidBody>()->kinematic = held; }},
      {"disabled controller",
       [](TestEngine& t, bool held) { t.component<VehicleController>("Truck").set_enabled(!held); }},
      {"no player vehicle",
       [](TestEngine& t, bool held) {
         t.component<Trailer>("Trailer").uncouple();
         t.object("Truck").set_active(!held);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestEngine t("Yard");
    SceneObject& truck = t.object("Truck");
    t.frames(1);
    follow(route(t, {{0, 0}, {0, 40}}), 20.0f);
    t.seconds(2);
    c.hold(t, true);
    t.seconds(15);
    EXPECT_TRUE(following());
    c.hold(t, false);
    run_follow(t, 60);
    EXPECT_LT(glm::distance(ground(truck.position()), glm::vec2(0, 40)), 1.5f);
    EXPECT_THAT(t.engine.trace.events(), testing::Not(testing::Contains(testing::Field(&TraceEvent::kind, "console"))));
  }
}

TEST(RouteDriver, GivesUpOnAPointItMakesNoProgressTowardAndLetsGo) {
  TestEngine t("Yard");
  VehicleController& v = t.component<VehicleController>("Truck");
  t.frames(1);
  // Drives past the first point, then stands with its engine off.
  follow(route(t, {{0, 0}, {0, 20}, {0, 40}, {0, 60}}), 20.0f);
  while (t.object("Truck").position().z < 25.0f) t.frames(1);
  v.stop_engine();
  v.set_speed(0.0f);
  run_follow(t, 60);
  EXPECT_FALSE(following());
  ASSERT_FALSE(t.engine.trace.events().empty());
  const TraceEvent& e = t.engine.trace.events().back();
  EXPECT_EQ(e.kind, "console");
  EXPECT_THAT(e.args, testing::ElementsAre("follow test", "gave up: no progress toward point 2 'W2' in 10 s"));
  EXPECT_EQ(t.engine.input.throttle, 0.0f);
  EXPECT_EQ(t.engine.input.steer, 0.0f);
  EXPECT_FALSE(t.engine.input.handbrake);
}

TEST(RouteDriver, AnotherFollowOrAStopReplacesIt) {
  TestEngine t("Yard");
  SceneObject& truck = t.object("Truck");
  t.frames(1);
  follow(route(t, {{0, 0}, {0, 200}}), 30.0f);
  t.seconds(4);
  // Back the other way, turning round on the yard.
  follow(route(t, {{0, 40}, {40, 40}, {40, -20}}), 20.0f);
  run_follow(t, 90);
  EXPECT_LT(glm::distance(ground(truck.position()), glm::vec2(40, -20)), 1.5f);
  Probes::get().stop_follow();
  EXPECT_FALSE(t.engine.input.handbrake);
  EXPECT_EQ(t.engine.input.throttle, 0.0f);
}

TEST(RouteDriver, RefusesARouteWithoutPoints) {
  TestEngine t("Yard");
  EXPECT_EQ(Probes::get().follow(t.object("Ground"), 30.0f, "follow"), "'Ground' has no children to drive through");
  EXPECT_FALSE(following());
}

}  // namespace
}  // namespace hl

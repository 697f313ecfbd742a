// The route driver: drives the player vehicle through a row of points as a careful driver would.
#pragma once

#include <deque>
#include <functional>
#include <glm/glm.hpp>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/scene/handle.h"

namespace hl {

class RigidBody;
class VehicleController;

// A route on the ground plane (x, z) with its corners rounded so a truck can drive it, sampled
// evenly with the fastest speed a careful driver takes at each place. Distances along it are
// measured from the first point; it runs on straight before the first point and after the last.
class RoutePath {
 public:
  struct Limits {
    float corner_cut = 2.5f;     // metres a rounded corner may pass inside its point
    float lateral_accel = 2.0f;  // m/s^2 in a bend
    float slowest_bend = 2.5f;   // m/s: no bend asks for less
    float deceleration = 1.0f;   // m/s^2 when slowing for a bend or the last point
  };
  static constexpr float kSpacing = 0.5f;  // metres between samples

  RoutePath() = default;
  // At least one point; a route of one point starts at `from`.
  RoutePath(std::span<const glm::vec2> points, glm::vec2 from, const Limits& limits);

  float length() const { return length_; }
  // Distance along the path of route point i (the middle of its rounded corner).
  float point_distance(int i) const { return point_s_[static_cast<std::size_t>(i)]; }
  int point_count() const { return static_cast<int>(point_s_.size()); }
  // The distance along the path of the place nearest `at`, looked for from `near` back
  // `behind` metres and on `ahead` metres.
  float project(glm::vec2 at, float near, float behind, float ahead) const;
  // The same over the whole path; of places about as near, the earliest.
  float project(glm::vec2 at) const;
  glm::vec2 at(float s) const;
  // The fastest careful speed at s, in m/s; 0 from the last point on.
  float speed_limit(float s) const;
  // How sharply the path bends at s, 1/metres.
  float curvature(float s) const;

 private:
  struct Sample {
    glm::vec2 at;
    float curvature = 0.0f;
    float speed = 0.0f;
  };
  float index_of(float s) const;  // fractional sample index, clamped to the samples
  float s_of(std::size_t index) const { return start_ + static_cast<float>(index) * kSpacing; }
  std::vector<Sample> samples_;
  std::vector<float> point_s_;
  float start_ = 0.0f;  // distance of samples_[0], before the first point
  float length_ = 0.0f;
};

// Steering input (-1 left .. 1 right) that turns a vehicle with its rear axle at `rear`, heading
// `forward`, toward `goal` on a circle through both, for wheels that turn `full_angle` radians
// at full steer.
float pursuit_steer(glm::vec2 rear, glm::vec2 forward, glm::vec2 goal, float wheelbase, float full_angle);

// Throttle (-1 brake .. 1) that brings the speed to `target` (km/h); `integral` carries what a
// steady pull needs from frame to frame.
float speed_throttle(float speed, float target, float& integral, float dt);

// Engine system stepped before physics: while a follow is under way it writes the held driving
// input of the player vehicle every frame, as the console's drive command does. A follow waits
// while there is no player vehicle, or it cannot move (kinematic body, disabled controller); it
// gives up on a point it made no progress toward for 10 s in which it could move, and records a
// console event naming that point. At the last point it holds the brake until it is stopped.
//
// A follow by keys drives as a person at a keyboard does instead: it only presses and releases
// the Up, Down, Left and Right keys (through `press`, the control map's way in), deciding each
// frame on what it saw `lag` seconds of game time before. At the last point it brakes to a stop
// and lets go. When it arrives there, and when it ends before (replaced, given up, the scene
// gone), it records a console event with its time of driving (game time in which the truck could
// move), its largest distance from the path and the contacts it had: each run of touching
// something other than the ground, with nothing touched for kContactGap seconds before it, as
// the names of what it touched.
class RouteDriver : public EngineSystem {
 public:
  struct Point {
    glm::vec3 position;
    std::string name;
  };
  struct Keys {
    double lag = 0.25;  // seconds
    std::function<void(const std::string& key, bool down)> press;
  };
  static constexpr double kGiveUpSeconds = 10.0;
  static constexpr double kContactGap = 1.0;

  RouteDriver();
  ~RouteDriver() override;
  RouteDriver(const RouteDriver&) = delete;
  RouteDriver& operator=(const RouteDriver&) = delete;

  // The route driver of the running engine, or nullptr.
  static RouteDriver* current();

  // Replaces any follow. `label` names the follow in the trace. Needs at least one point.
  void follow(std::vector<Point> points, float kmh, std::string label, std::optional<Keys> keys = std::nullopt);
  // Ends the follow and lets go of the driving input it held; nothing when it holds none.
  void stop();
  // On the way: neither stopped at the last point nor given up.
  bool following() const { return state_ == State::Driving; }

  void frame(double game_dt, double real_dt) override;
  void scene_loaded() override { stop(); }

 private:
  enum class State { Idle, Driving, Holding };
  struct Geometry {
    Ref<VehicleController> vehicle;
    glm::vec3 rear{0.0f};  // rear axle in the vehicle's local space
    float wheelbase = 4.0f;
  };
  // What the keys driver saw of the vehicle at a moment of game time.
  struct Seen {
    double time = 0.0;
    glm::vec2 rear{0.0f};
    glm::vec2 forward{0.0f, 1.0f};
    float speed = 0.0f;     // km/h along the heading
    float steering = 0.0f;  // share of full steer
    float full_angle = 0.0f;
    float s = 0.0f;  // along the path
  };
  void build_path(glm::vec2 at);
  static bool can_move(const VehicleController& v, const RigidBody* body);
  void drive(VehicleController& v, float dt);
  void drive_keys(VehicleController& v, float dt);
  void watch_contacts(VehicleController& v);
  void set_key(const std::string& key, bool down);
  void release_keys();
  void arrive();
  void report(const char* how);
  void measure(VehicleController& v);
  void give_up();

  State state_ = State::Idle;
  std::vector<Point> points_;
  std::string label_;
  float cruise_ = 30.0f;  // km/h
  RoutePath path_;
  bool built_ = false;
  float s_ = 0.0f;     // where the vehicle is along the path
  float best_ = 0.0f;  // the farthest it has been
  double stalled_ = 0.0;
  float integral_ = 0.0f;
  Geometry geometry_;

  std::optional<Keys> keys_;
  std::vector<std::string> held_keys_;
  std::deque<Seen> seen_;
  double time_ = 0.0;               // game time since the follow began
  double steer_pressed_at_ = -1e9;  // when a steering key last went down
  glm::vec2 last_at_{0.0f};
  bool held_ = false;      // a mission held the truck since the last frame
  float farthest_ = 0.0f;  // from the path
  double last_touch_ = -1e9;
  std::vector<std::vector<std::string>> contacts_;
};

}  // namespace hl

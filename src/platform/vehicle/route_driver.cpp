#include "platform/vehicle/route_driver.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/input/driving_input.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/object.h"
#include "platform/trace/probes.h"
#include "platform/vehicle/coupler.h"
#include "platform/vehicle/trailer.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/wheel.h"

namespace hl {

namespace {

constexpr float kKmh = 3.6f;         // km/h per m/s
constexpr float kLeadIn = 30.0f;     // metres of straight before the first point
constexpr float kRunOut = 30.0f;     // and after the last
constexpr float kMinRadius = 0.5f;   // a corner that doubles back gets at least this
constexpr float kSamePoint = 0.01f;  // metres: closer points are one

// Of the path's own progress, less than this in the give-up time is no progress.
constexpr float kProgress = 0.5f;
// The last point is reached this close along the path, or a little farther at a crawl.
constexpr float kArrived = 0.4f;
constexpr float kArrivedSlow = 1.5f;
constexpr float kCrawl = 1.0f;  // km/h
// Look-ahead along the path from the vehicle's position: a base and seconds of travel.
constexpr float kLookBase = 4.0f;
constexpr float kLookSeconds = 0.5f;
// How far ahead the speed is planned, in seconds of travel.
constexpr float kPlanSeconds = 0.6f;

// The keys driver: a moved truck farther than this from where it was a frame before was put
// there (a mission gave it back); km/h either side of the wanted speed left to the truck; the
// turn the route asks for (a share of full steer) that makes it reach for a steering key; the speed below
// which Down would reverse rather than brake; a contact whose normal stands this steeply is the
// ground or something resting on it.
constexpr float kPutThere = 4.0f;
constexpr float kPutBehind = 40.0f, kPutAhead = 100.0f;  // where along the path to look for it then
constexpr float kSpeedBand = 1.5f;
constexpr float kSteerBand = 0.06f;
constexpr float kNoBrakeBelow = 3.0f;
constexpr float kGroundNormal = 0.7f;
constexpr double kShortestPress = 0.15;  // seconds: a person's shortest deliberate press

// The sign gives the side b lies on: positive when it turns from +x toward +z, the same sense as
// Piece's curvature.
float cross(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }

bool part_of(const SceneObject& o, const SceneObject& root) {
  for (const SceneObject* p = &o; p; p = p->parent().alive() ? &*p->parent() : nullptr)
    if (p == &root) return true;
  return false;
}

glm::vec2 rotated(glm::vec2 v, float angle) {
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// A straight (curvature 0) or an arc of the rounded route.
struct Piece {
  glm::vec2 start;
  glm::vec2 direction;     // at the start
  float curvature = 0.0f;  // signed: positive turns from +x toward +z
  float length = 0.0f;

  // The centre lies at 1/curvature along the normal, and the sign picks the side. From (0, 0)
  // heading (1, 0) with curvature 0.1, the centre is (0, 10), and after a quarter turn, u = 15.7,
  // the point is (10, 10).
  glm::vec2 at(float u) const {
    if (curvature == 0.0f) return start + direction * u;
    const glm::vec2 centre = start + glm::vec2(-direction.y, direction.x) / curvature;
    return centre + rotated(start - centre, curvature * u);
  }
  glm::vec2 end_direction() const { return curvature == 0.0f ? direction : rotated(direction, curvature * length); }
};

VehicleController* player_vehicle() { return VehicleController::player(); }

RouteDriver* g_driver = nullptr;

const SystemRegistrar route_registrar{6, [] { return std::make_unique<RouteDriver>(); }};

}  // namespace

// ---- the path ----------------------------------------------------------------------------

RoutePath::RoutePath(std::span<const glm::vec2> points, glm::vec2 from, const Limits& limits) {
  assert(!points.empty());
  // Repeated points are one corner; every route point keeps its own distance.
  std::vector<glm::vec2> corners;
  std::vector<std::size_t> corner_of;
  for (const glm::vec2 p : points) {
    if (corners.empty() || glm::distance(corners.back(), p) > kSamePoint) corners.push_back(p);
    corner_of.push_back(corners.size() - 1);
  }
  if (corners.size() == 1) {
    // A single corner gives no leg to take a heading from, so one is made from the vehicle's
    // position, or, when the vehicle is already there, from a 1 cm stub along +z. The inserted
    // corner shifts the indices in corner_of by one.
    glm::vec2 start = glm::distance(from, corners[0]) > kSamePoint ? from : corners[0] - glm::vec2(0.0f, kSamePoint);
    corners.insert(corners.begin(), start);
    for (std::size_t& c : corner_of) ++c;
  }
  const std::size_t n = corners.size();
  std::vector<glm::vec2> heading(n - 1);
  std::vector<float> span(n - 1);
  for (std::size_t i = 0; i + 1 < n; ++i) {
    span[i] = glm::distance(corners[i], corners[i + 1]);
    heading[i] = (corners[i + 1] - corners[i]) / span[i];
  }
  // Each inner corner becomes an arc tangent to both legs, as wide as the legs (shared with
  // the neighbouring corners) and the allowed cut let it be.
  std::vector<float> turn(n, 0.0f);
  std::vector<float> radius(n, 0.0f);
  std::vector<float> tangent(n, 0.0f);
  for (std::size_t k = 1; k + 1 < n; ++k) {
    const glm::vec2 in = heading[k - 1];
    const glm::vec2 out = heading[k];
    turn[k] = std::atan2(cross(in, out), glm::dot(in, out));
    // A full reversal would make half 90 degrees, where the tangent has no finite value; the cap
    // keeps the formulas below usable.
    const float half = std::min(std::fabs(turn[k]), glm::radians(179.0f)) / 2.0f;
    // A practically straight corner keeps radius 0, which later means that the path runs through
    // it without an arc.
    if (half < 1e-4f) continue;
    // A leg between two inner corners is split in half, so their arcs cannot claim the same
    // stretch; the first and last legs have only one arc and lend their full length.
    const float before = k == 1 ? span[k - 1] : span[k - 1] / 2.0f;
    const float after = k + 2 == n ? span[k] : span[k] / 2.0f;
    float r = std::min(before, after) / std::tan(half);
    // The arc passes the corner at a distance of r × (1/cos(half) − 1). For a 90 degree turn that
    // factor is 0.414, so a permitted cut of 2 m allows a radius of at most 4.83 m.
    r = std::min(r, limits.corner_cut / (1.0f / std::cos(half) - 1.0f));
    radius[k] = std::max(r, kMinRadius);
    tangent[k] = radius[k] * std::tan(half);
  }

  std::vector<Piece> pieces;
  std::vector<float> piece_s;
  point_s_.assign(points.size(), 0.0f);
  std::vector<float> corner_s(n, 0.0f);
  // Distance 0 is the first point, so the lead-in has negative distances.
  float s = -kLeadIn;
  glm::vec2 at = corners[0] - heading[0] * kLeadIn;
  const auto add = [&](Piece p) {
    // Where two arcs meet, the straight between them can come out zero or slightly negative. It is
    // dropped, and the next piece starts from the last one's end.
    if (p.length <= 0.0f) return;
    pieces.push_back(p);
    piece_s.push_back(s);
    s += p.length;
    at = p.at(p.length);
  };
  for (std::size_t k = 1; k < n; ++k) {
    // Measured along the leg: where the last arc ended a hair past this corner's start, an
    // unsigned distance would carry the truck on past it and double the error at every corner.
    const glm::vec2 corner_in = corners[k] - heading[k - 1] * tangent[k];
    // For k = 1 this one straight covers the lead-in and the first leg together. The last corner
    // has tangent 0, so its straight ends exactly on the point.
    add(Piece{at, heading[k - 1], 0.0f, glm::dot(corner_in - at, heading[k - 1])});
    if (k + 1 == n || radius[k] == 0.0f) {
      corner_s[k] = s;
      continue;
    }
    const float arc = radius[k] * std::fabs(turn[k]);
    // The rounded path misses the corner itself, so the point's distance is taken at the middle of
    // the arc, where the path comes closest to it.
    corner_s[k] = s + arc / 2.0f;
    add(Piece{at, heading[k - 1], std::copysign(1.0f / radius[k], turn[k]), arc});
  }
  // Taken before the run-out is added: the route ends at the last point, and the rest only gives
  // the steering something to aim at.
  length_ = s;
  add(Piece{at, heading[n - 2], 0.0f, kRunOut});
  for (std::size_t i = 0; i < points.size(); ++i) point_s_[i] = corner_s[corner_of[i]];

  start_ = -kLeadIn;
  const auto count = static_cast<std::size_t>(std::floor((s - start_) / kSpacing)) + 1;
  samples_.resize(count);
  std::size_t piece = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const float si = s_of(i);
    while (piece + 1 < pieces.size() && si >= piece_s[piece + 1]) ++piece;
    const Piece& p = pieces[piece];
    samples_[i].at = p.at(si - piece_s[piece]);
    samples_[i].curvature = std::fabs(p.curvature);
  }
  // Speeds from the end back: stopped at the last point, and never faster than a braking
  // driver could still slow for the next bend or the stop.
  float next = 0.0f;
  for (std::size_t i = count; i-- > 0;) {
    float v = 0.0f;
    if (s_of(i) < length_) {
      // The last sample before the stop is usually less than a full spacing away from it, and only
      // that remaining distance is available for braking.
      const float gap = std::min(kSpacing, length_ - s_of(i));
      // From v² = next² + 2 × deceleration × gap. With a deceleration of 2 m/s², 4 m before the
      // stop allows √(2 × 2 × 4) = 4 m/s.
      v = std::sqrt(next * next + 2.0f * limits.deceleration * gap);
      // The speed at which the bend uses up lateral_accel: 2 m/s² on an 8 m radius gives 4 m/s.
      // slowest_bend is a floor, so very tight corners do not bring the vehicle almost to a halt.
      if (samples_[i].curvature > 0.0f)
        v = std::min(v, std::max(limits.slowest_bend, std::sqrt(limits.lateral_accel / samples_[i].curvature)));
    }
    samples_[i].speed = next = v;
  }
}

float RoutePath::index_of(float s) const {
  return std::clamp((s - start_) / kSpacing, 0.0f, static_cast<float>(samples_.size() - 1));
}

glm::vec2 RoutePath::at(float s) const {
  // Outside the samples the path goes on straight at either end, so a goal beyond the run-out
  // still lies ahead.
  if (s < start_) return samples_[0].at + glm::normalize(samples_[1].at - samples_[0].at) * (s - start_);
  const float f = index_of(s);
  const auto i = static_cast<std::size_t>(f);
  if (i + 1 >= samples_.size()) {
    const glm::vec2 last = samples_.back().at;
    const glm::vec2 dir = glm::normalize(last - samples_[samples_.size() - 2].at);
    return last + dir * (s - s_of(samples_.size() - 1));
  }
  return glm::mix(samples_[i].at, samples_[i + 1].at, f - static_cast<float>(i));
}

float RoutePath::speed_limit(float s) const {
  // Just past the last point, blending the samples on either side of it would still give a speed
  // above 0, so the stop is enforced here.
  if (s >= length_) return 0.0f;
  const float f = index_of(s);
  const auto i = static_cast<std::size_t>(f);
  if (i + 1 >= samples_.size()) return samples_.back().speed;
  return glm::mix(samples_[i].speed, samples_[i + 1].speed, f - static_cast<float>(i));
}

float RoutePath::curvature(float s) const {
  return samples_[static_cast<std::size_t>(std::lround(index_of(s)))].curvature;
}

// Only samples from behind to ahead around near are searched. On a route that crosses or doubles
// back on itself, this keeps the result from jumping to another stretch that happens to be closer.
float RoutePath::project(glm::vec2 at, float near, float behind, float ahead) const {
  const auto first = static_cast<std::size_t>(index_of(near - behind));
  const auto last = static_cast<std::size_t>(std::ceil(index_of(near + ahead)));
  std::size_t best = first;
  float best_d = std::numeric_limits<float>::max();
  for (std::size_t i = first; i <= last; ++i) {
    const glm::vec2 d = samples_[i].at - at;
    const float d2 = glm::dot(d, d);
    if (d2 < best_d) {
      best_d = d2;
      best = i;
    }
  }
  // Between the nearest sample and the nearer of its neighbours.
  float s = s_of(best);
  float nearest = best_d;
  // For best = 0, best - 1 wraps round to a huge index, which the bounds check then skips.
  for (const std::size_t j : {best - 1, best + 1}) {
    if (j >= samples_.size()) continue;
    const glm::vec2 a = samples_[best].at;
    const glm::vec2 ab = samples_[j].at - a;
    const float t = std::clamp(glm::dot(at - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    const glm::vec2 d = a + ab * t - at;
    if (glm::dot(d, d) < nearest) {
      nearest = glm::dot(d, d);
      s = s_of(best) + (j > best ? t : -t) * kSpacing;
    }
  }
  return s;
}

// Finds a starting place without a previous one. It takes the earliest sample within 1 m of the
// smallest distance, so a vehicle where the route passes twice starts on the first pass, then
// walks on while the samples get closer and refines between them.
float RoutePath::project(glm::vec2 at) const {
  float nearest = std::numeric_limits<float>::max();
  for (const Sample& sample : samples_) nearest = std::min(nearest, glm::distance(sample.at, at));
  std::size_t i = 0;
  while (glm::distance(samples_[i].at, at) > nearest + 1.0f) ++i;
  while (i + 1 < samples_.size() && glm::distance(samples_[i + 1].at, at) < glm::distance(samples_[i].at, at)) ++i;
  return project(at, s_of(i), kSpacing, kSpacing);
}

// ---- the controller's pieces -------------------------------------------------------------

float pursuit_steer(glm::vec2 rear, glm::vec2 forward, glm::vec2 goal, float wheelbase, float full_angle) {
  // Written as a negation so that NaN also gives straight steering.
  if (!(full_angle > 0.0f)) return 0.0f;
  const glm::vec2 d = goal - rear;
  const glm::vec2 right{forward.y, -forward.x};
  const float side = glm::dot(d, right);
  const float along = glm::dot(d, forward);
  // A goal beside or behind the axle gets full lock towards its side; one exactly behind turns
  // right.
  if (along <= 0.0f) return side >= 0.0f ? 1.0f : -1.0f;
  // Curvature of the circle that leaves the rear axle along forward and passes through the goal. A
  // goal 3 m right and 9 m ahead gives 6 / 90 = 0.067; with a 4 m wheelbase the wheel angle is
  // atan(0.267) = 0.26 rad, which is 0.43 of a 0.6 rad full lock.
  const float curvature = 2.0f * side / glm::dot(d, d);
  return std::clamp(std::atan(wheelbase * curvature) / full_angle, -1.0f, 1.0f);
}

float speed_throttle(float speed, float target, float& integral, float dt) {
  constexpr float kGain = 0.2f;        // throttle per km/h short
  constexpr float kBrakeGain = 0.08f;  // brake per km/h over, past the slack
  constexpr float kSlack = 1.0f;       // km/h over the target left to rolling
  constexpr float kSettle = 0.03f;     // integral per km/h second
  constexpr float kMostHeld = 0.5f;    // the integral's ceiling
  constexpr float kStandstill = 3.0f;  // km/h below which braking could turn into reversing
  constexpr float kNear = 3.0f;        // km/h: farther off, the integral would only overshoot
  const float error = target - speed;
  // Never below 0, so the integral can hold speed against drag or a slope but cannot build up
  // braking. The caller keeps it between frames.
  if (std::fabs(error) < kNear) integral = std::clamp(integral + kSettle * error * dt, 0.0f, kMostHeld);
  const float pull = kGain * error + integral;
  if (pull >= 0.0f) return std::min(pull, 1.0f);
  // Slightly too fast, or nearly standing, the vehicle rolls without throttle or brake.
  if (error >= -kSlack || speed <= kStandstill) return 0.0f;
  // At 6 km/h over the target the brake is 0.08 × (−6 + 1) = −0.4; subtracting the slack makes
  // braking start from 0 instead of with a jolt.
  return std::max(-1.0f, kBrakeGain * (error + kSlack));
}

// ---- the driver --------------------------------------------------------------------------

RouteDriver::RouteDriver() {
  assert(!g_driver && "one route driver at a time");
  g_driver = this;
}

RouteDriver::~RouteDriver() { g_driver = nullptr; }

RouteDriver* RouteDriver::current() { return g_driver; }

void RouteDriver::follow(std::vector<Point> points, float kmh, std::string label, std::optional<Keys> keys) {
  assert(!points.empty());
  stop();
  points_ = std::move(points);
  cruise_ = kmh;
  label_ = std::move(label);
  built_ = false;
  stalled_ = 0.0;
  integral_ = 0.0f;
  keys_ = std::move(keys);
  seen_.clear();
  held_ = false;
  time_ = 0.0;
  steer_pressed_at_ = -1e9;
  farthest_ = 0.0f;
  last_touch_ = -1e9;
  contacts_.clear();
  state_ = State::Driving;
}

void RouteDriver::stop() {
  if (state_ == State::Idle) return;
  const bool driving = state_ == State::Driving;
  state_ = State::Idle;
  if (keys_) {
    release_keys();
    if (driving) report("ended");
    keys_.reset();
    return;
  }
  // The truck is handed back at rest: what a script's `drive` held before the run is over too.
  driving_input().withdraw(DriveSource::Route);
  driving_input().withdraw(DriveSource::Console);
}

void RouteDriver::frame(double game_dt, double) {
  if (state_ == State::Idle) return;
  VehicleController* v = player_vehicle();
  if (keys_) {
    if (v) drive_keys(*v, static_cast<float>(game_dt));
    return;
  }
  if (state_ == State::Holding) {
    driving_input().report(DriveSource::Route, {0.0f, 0.0f, false, true});
    return;
  }
  if (v) drive(*v, static_cast<float>(game_dt));
}

void RouteDriver::set_key(const std::string& key, bool down) {
  const auto it = std::find(held_keys_.begin(), held_keys_.end(), key);
  if ((it != held_keys_.end()) == down) return;
  if (down)
    held_keys_.push_back(key);
  else
    held_keys_.erase(it);
  if (keys_ && keys_->press) keys_->press(key, down);
}

void RouteDriver::release_keys() {
  while (!held_keys_.empty()) set_key(held_keys_.back(), false);
}

void RouteDriver::watch_contacts(VehicleController& v) {
  PhysicsSystem* physics = PhysicsSystem::current();
  if (!physics) return;
  const SceneObject& truck = v.scene_object();
  const Trailer* trailer = v.trailer();
  std::vector<std::string> names;
  const SceneObject* trailer_object = trailer ? &trailer->scene_object() : nullptr;
  for (const SceneObject* part : {&truck, trailer_object}) {
    const auto* body = part ? part->get<RigidBody>() : nullptr;
    if (!body) continue;
    for (const PhysicsSystem::Touch& t : physics->touching(*body)) {
      const SceneObject& o = t.collider->scene_object();
      if (std::fabs(t.normal.y) > kGroundNormal || part_of(o, truck) ||
          (trailer && part_of(o, trailer->scene_object())) || o.get<Coupler>())
        continue;
      if (std::find(names.begin(), names.end(), o.name()) == names.end()) names.push_back(o.name());
    }
  }
  if (names.empty()) return;
  if (time_ - last_touch_ > kContactGap) contacts_.emplace_back();
  last_touch_ = time_;
  for (std::string& n : names)
    if (std::find(contacts_.back().begin(), contacts_.back().end(), n) == contacts_.back().end())
      contacts_.back().push_back(std::move(n));
}

void RouteDriver::arrive() {
  state_ = State::Holding;
  release_keys();
  report("arrived");
}

void RouteDriver::report(const char* how) {
  char summary[128];
  std::snprintf(summary, sizeof summary, "%s after %.1f s of driving; farthest from the path %.2f m; contacts %d", how,
                time_, farthest_, static_cast<int>(contacts_.size()));
  std::string text = summary;
  for (const auto& run : contacts_) {
    text += run.empty() ? " [" : " [" + run.front();
    for (std::size_t i = 1; i < run.size(); ++i) text += "," + run[i];
    text += "]";
  }
  engine().trace.record("console", {label_, text});
}

// The route on the ground, taken up from where the truck stands.
void RouteDriver::build_path(glm::vec2 at) {
  std::vector<glm::vec2> ground;
  for (const Point& point : points_) ground.emplace_back(point.position.x, point.position.z);
  path_ = RoutePath(ground, at, RoutePath::Limits{});
  s_ = best_ = path_.project(at);
  last_at_ = at;
  built_ = true;
}

// False while a mission holds the truck, or its controller or body is off.
bool RouteDriver::can_move(const VehicleController& v, const RigidBody* body) {
  return v.active_and_enabled() && body && body->simulated() && !body->kinematic;
}

void RouteDriver::drive_keys(VehicleController& v, float dt) {
  SceneObject& o = v.scene_object();
  const auto* body = o.get<RigidBody>();
  const glm::vec3 p = o.position();
  const glm::vec2 at{p.x, p.z};
  if (!built_) build_path(at);
  if (!can_move(v, body)) {
    // A mission holds the truck: hands off the keys, and what was seen before no longer holds.
    release_keys();
    seen_.clear();
    held_ = true;
    return;
  }
  time_ += dt;
  const bool put = held_ || glm::distance(at, last_at_) > kPutThere;
  s_ = put ? path_.project(at, s_, kPutBehind, kPutAhead) : path_.project(at, s_, 3.0f, 6.0f);
  last_at_ = at;
  held_ = false;
  if (state_ == State::Driving) {
    if (s_ > best_ + kProgress) {
      best_ = s_;
      stalled_ = 0.0;
    } else if ((stalled_ += dt) >= kGiveUpSeconds) {
      give_up();
      return;
    }
    farthest_ = std::max(farthest_, glm::distance(at, path_.at(s_)));
    watch_contacts(v);
  }

  if (geometry_.vehicle.get() != &v) measure(v);
  const glm::vec3 rear = o.transform_point(geometry_.rear);
  const glm::vec3 f = o.forward();
  Seen now;
  now.time = time_;
  now.rear = {rear.x, rear.z};
  now.forward = glm::length(glm::vec2(f.x, f.z)) > 1e-4f ? glm::normalize(glm::vec2(f.x, f.z)) : glm::vec2(0.0f, 1.0f);
  now.speed = v.forward_speed();
  now.steering = v.steering();
  now.full_angle = v.full_steer_angle();
  now.s = s_;
  seen_.push_back(now);
  const double lag = keys_->lag;
  while (seen_.size() > 1 && seen_[1].time <= time_ - lag + 1e-9) seen_.pop_front();
  const Seen& seen = seen_.front();
  // Too soon after taking the wheel to have reacted to anything.
  if (seen.time > time_ - lag + 1e-9) return;

  if (state_ == State::Holding) {
    set_key("down", seen.speed > kCrawl);
    return;
  }
  const float left = path_.length() - seen.s;
  if (left < kArrived || (left < kArrivedSlow && std::fabs(seen.speed) < kCrawl)) {
    arrive();
    return;
  }

  // Speed: Up while short of the wanted speed, Down while over it, each held until it is reached.
  const float mps = std::max(0.0f, seen.speed / kKmh);
  const float ahead = static_cast<float>(lag) * mps;
  const float limit = std::min(path_.speed_limit(seen.s), path_.speed_limit(seen.s + ahead + kPlanSeconds * mps));
  const float target = std::min(cruise_, limit * kKmh);
  bool up = std::find(held_keys_.begin(), held_keys_.end(), "up") != held_keys_.end();
  bool down = std::find(held_keys_.begin(), held_keys_.end(), "down") != held_keys_.end();
  if (seen.speed < target - kSpeedBand) {
    up = true;
    down = false;
  } else if (seen.speed > target + kSpeedBand && seen.speed > kNoBrakeBelow) {
    up = false;
    down = true;
  } else {
    if (seen.speed >= target) up = false;
    if (seen.speed <= target || seen.speed <= kNoBrakeBelow) down = false;
  }
  set_key("up", up);
  set_key("down", down);

  // Steering, as a person at the keys steers who sees the road, not the wheels: a key goes
  // down while the route asks for more than a little turn that way, from where the truck was,
  // and comes up once it asks for less than half that; a press lasts kShortestPress at least.
  const glm::vec2 goal = path_.at(seen.s + kLookBase + kLookSeconds * mps + ahead);
  const float want = pursuit_steer(seen.rear, seen.forward, goal, geometry_.wheelbase, seen.full_angle);
  bool right = std::find(held_keys_.begin(), held_keys_.end(), "right") != held_keys_.end();
  bool leftk = std::find(held_keys_.begin(), held_keys_.end(), "left") != held_keys_.end();
  const bool was_right = right, was_left = leftk;
  const bool young = time_ - steer_pressed_at_ < kShortestPress;
  if (right)
    right = young || want > kSteerBand / 2.0f;
  else if (leftk)
    leftk = young || want < -kSteerBand / 2.0f;
  else if (want > kSteerBand)
    right = true;
  else if (want < -kSteerBand)
    leftk = true;
  if ((right && !was_right) || (leftk && !was_left)) steer_pressed_at_ = time_;
  set_key("left", leftk);
  set_key("right", right);
}

// Averages the wheel positions in the vehicle's own space, taking steering wheels as the front and
// the others as the rear. The result is kept until a different vehicle is driven.
void RouteDriver::measure(VehicleController& v) {
  const SceneObject& o = v.scene_object();
  glm::vec3 front{0.0f};
  glm::vec3 rear{0.0f};
  int fronts = 0;
  int rears = 0;
  for (const Wheel* w : WheelSet::find(o, true)) {
    const glm::vec3 local = o.inverse_transform_point(w->scene_object().position());
    (w->steer ? front : rear) += local;
    ++(w->steer ? fronts : rears);
  }
  geometry_.vehicle = Ref<VehicleController>(&v);
  geometry_.rear = rears > 0 ? rear / static_cast<float>(rears) : glm::vec3(0.0f);
  geometry_.wheelbase = fronts > 0 && rears > 0 ? front.z / static_cast<float>(fronts) - geometry_.rear.z : 0.0f;
  // Also reached when either group is empty: assumes a 4 m wheelbase with the rear axle 2 m behind
  // the origin.
  if (geometry_.wheelbase < 0.5f) {
    geometry_.wheelbase = 4.0f;
    geometry_.rear = glm::vec3(0.0f, 0.0f, -2.0f);
  }
}

void RouteDriver::drive(VehicleController& v, float dt) {
  SceneObject& o = v.scene_object();
  const auto* body = o.get<RigidBody>();
  const glm::vec3 p = o.position();
  const glm::vec2 at{p.x, p.z};
  if (!built_)
    build_path(at);
  else
    s_ = path_.project(at, s_, 3.0f, 6.0f);
  if (!can_move(v, body)) {
    driving_input().report(DriveSource::Route, {});
    return;
  }
  if (s_ > best_ + kProgress) {
    best_ = s_;
    stalled_ = 0.0;
  } else if ((stalled_ += dt) >= kGiveUpSeconds) {
    give_up();
    return;
  }

  const float speed = v.forward_speed();
  const float left = path_.length() - s_;
  if (left < kArrived || (left < kArrivedSlow && std::fabs(speed) < kCrawl)) {
    state_ = State::Holding;
    frame(0.0, 0.0);
    return;
  }

  if (geometry_.vehicle.get() != &v) measure(v);
  const glm::vec3 rear = o.transform_point(geometry_.rear);
  const glm::vec3 f = o.forward();
  const glm::vec2 forward =
      glm::length(glm::vec2(f.x, f.z)) > 1e-4f ? glm::normalize(glm::vec2(f.x, f.z)) : glm::vec2(0.0f, 1.0f);
  const float mps = std::max(0.0f, speed / kKmh);
  const glm::vec2 goal = path_.at(s_ + kLookBase + kLookSeconds * mps);
  const float steer = pursuit_steer({rear.x, rear.z}, forward, goal, geometry_.wheelbase, v.full_steer_angle());

  const float limit = std::min(path_.speed_limit(s_), path_.speed_limit(s_ + kPlanSeconds * mps));
  const float target = std::min(cruise_, limit * kKmh);
  driving_input().report(DriveSource::Route, {speed_throttle(speed, target, integral_, dt), steer, false, false});
}

void RouteDriver::give_up() {
  // The point named is the first one beyond the best distance reached, or the last point when none
  // is.
  int next = path_.point_count() - 1;
  for (int i = 0; i < path_.point_count(); ++i) {
    if (path_.point_distance(i) > best_) {
      next = i;
      break;
    }
  }
  const std::string& name = points_[static_cast<std::size_t>(next)].name;
  char seconds[16];
  std::snprintf(seconds, sizeof seconds, "%g", kGiveUpSeconds);
  engine().trace.record("console", {label_, "gave up: no progress toward point " + std::to_string(next) + " '" + name +
                                                "' in " + seconds + " s"});
  stop();
}

namespace {

// The route's children in order, or what stops a follow of it.
std::string route_points(const RouteDriver* driver, const SceneObject& route, std::vector<RouteDriver::Point>& points) {
  if (!driver) return "there is no route driver in this build";
  if (route.child_count() == 0) return "'" + route.name() + "' has no children to drive through";
  for (int i = 0; i < route.child_count(); ++i) {
    const SceneObject& c = route.child(i);
    points.push_back({c.position(), c.name()});
  }
  return {};
}

const bool route_probes_registered = [] {
  Probes& p = Probes::get();
  p.follow = [](SceneObject& route, float kmh, const std::string& label) -> std::string {
    RouteDriver* driver = RouteDriver::current();
    std::vector<RouteDriver::Point> points;
    if (std::string error = route_points(driver, route, points); !error.empty()) return error;
    driver->follow(std::move(points), kmh, label);
    return {};
  };
  p.follow_keys = [](SceneObject& route, float kmh, double lag, Probes::PressKey press,
                     const std::string& label) -> std::string {
    RouteDriver* driver = RouteDriver::current();
    std::vector<RouteDriver::Point> points;
    if (std::string error = route_points(driver, route, points); !error.empty()) return error;
    driver->follow(std::move(points), kmh, label, RouteDriver::Keys{lag, std::move(press)});
    return {};
  };
  p.stop_follow = [] {
    if (RouteDriver* driver = RouteDriver::current()) driver->stop();
  };
  p.following = [] {
    RouteDriver* driver = RouteDriver::current();
    return driver && driver->following();
  };
  return true;
}();

}  // namespace

}  // namespace hl

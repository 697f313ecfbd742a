#include "app/view_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>

#include "driving/level_seletion.h"
#include "driving/truck_load.h"
#include "effects/moving_arrows.h"
#include "menu/main_menu.h"
#include "platform/ads/ad_settings.h"
#include "platform/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/render.h"
#include "platform/scene/errors.h"
#include "platform/scene/scene_manager.h"
#include "platform/vehicle/chase_camera.h"
#include "platform/vehicle/route_driver.h"
#include "platform/vehicle/trailer.h"
#include "platform/vehicle/vehicle_controller.h"

namespace hl {

namespace {

constexpr float kStride = 10.0f;            // metres between the places looked from
constexpr float kAhead = 40.0f;             // how far ahead along the route the view must reach
constexpr float kAheadWithTrailer = 60.0f;  // and pulling a trailer
constexpr float kBeforeTheTruck = 1.309f;   // radians (75 degrees) off the heading, a place still lies ahead
constexpr float kSeenHeight = 0.5f;         // the height above the road of the place that must show
constexpr float kAspect = 16.0f / 9.0f;
constexpr float kCarefulSpeed = 30.0f / 3.6f;  // m/s: the speed the keys driver holds
constexpr float kSteerAhead = 8.0f;            // metres: where a driver at that speed steers for
constexpr float kClearance = 0.3f;             // a camera this close to a mesh would cut it with its near plane
constexpr float kLargestUiScale = 1.3f;        // a banner covers the most of the view at the largest UI scale
constexpr glm::vec2 kReferenceCanvas{1280.0f, 720.0f};
constexpr int kTrucks = 3;
constexpr std::size_t kMostViewFaults = 6;

// A box in some space, with the matrix from that space to the world.
struct Box {
  glm::mat4 to_world;
  glm::vec3 low, high;
  std::string what;
};

bool inside(const Box& b, glm::vec3 world, float margin) {
  const glm::vec3 p = glm::vec3(glm::inverse(b.to_world) * glm::vec4(world, 1.0f));
  // The margin is in metres of the world: scale it into the box's space along each axis.
  const glm::vec3 scale{glm::length(glm::vec3(b.to_world[0])), glm::length(glm::vec3(b.to_world[1])),
                        glm::length(glm::vec3(b.to_world[2]))};
  const glm::vec3 m = margin / glm::max(scale, glm::vec3(1e-6f));
  return glm::all(glm::greaterThanEqual(p, b.low - m)) && glm::all(glm::lessThanEqual(p, b.high + m));
}

// Whether the segment from `a` to `b` passes through the box (slabs in the box's own space).
bool crosses(const Box& box, glm::vec3 a, glm::vec3 b) {
  const glm::mat4 to_box = glm::inverse(box.to_world);
  const glm::vec3 p = glm::vec3(to_box * glm::vec4(a, 1.0f));
  const glm::vec3 d = glm::vec3(to_box * glm::vec4(b, 1.0f)) - p;
  float enter = 0.0f, leave = 1.0f;
  for (int k = 0; k < 3; ++k) {
    if (std::fabs(d[k]) < 1e-9f) {
      if (p[k] < box.low[k] || p[k] > box.high[k]) return false;
      continue;
    }
    float t0 = (box.low[k] - p[k]) / d[k], t1 = (box.high[k] - p[k]) / d[k];
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
    if (enter > leave) return false;
  }
  return true;
}

// The boxes around each part of a glTF model, in the model's space: every primitive's extent,
// moved by the nodes that place its mesh.
class ModelBounds {
 public:
  explicit ModelBounds(std::filesystem::path models) : models_(std::move(models)) {}

  const std::vector<std::pair<glm::vec3, glm::vec3>>& of(const std::string& file) {
    auto [it, fresh] = cache_.try_emplace(file);
    if (fresh) it->second = read(models_ / file);
    return it->second;
  }

 private:
  static std::vector<std::pair<glm::vec3, glm::vec3>> read(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in) throw ContentError("the model " + path.string() + " cannot be read");
    const nlohmann::json g = nlohmann::json::parse(in);
    std::vector<std::pair<glm::vec3, glm::vec3>> boxes;
    const auto vec = [](const nlohmann::json& a) {
      return glm::vec3(a[0].get<float>(), a[1].get<float>(), a[2].get<float>());
    };
    const auto node_matrix = [&](const nlohmann::json& n) {
      glm::mat4 m(1.0f);
      if (n.contains("translation")) m = glm::translate(m, vec(n["translation"]));
      if (n.contains("rotation")) {
        const auto& r = n["rotation"];
        m *= glm::mat4_cast(glm::quat(r[3].get<float>(), r[0].get<float>(), r[1].get<float>(), r[2].get<float>()));
      }
      if (n.contains("scale")) m = glm::scale(m, vec(n["scale"]));
      return m;
    };
    std::function<void(int, glm::mat4)> visit = [&](int index, glm::mat4 parent) {
      const nlohmann::json& n = g["nodes"][static_cast<std::size_t>(index)];
      const glm::mat4 m = parent * node_matrix(n);
      if (n.contains("mesh"))
        for (const auto& p : g["meshes"][n["mesh"].get<std::size_t>()]["primitives"]) {
          const auto& a = g["accessors"][p["attributes"]["POSITION"].get<std::size_t>()];
          const glm::vec3 lo = vec(a["min"]), hi = vec(a["max"]);
          glm::vec3 low(std::numeric_limits<float>::max()), high(-std::numeric_limits<float>::max());
          for (int c = 0; c < 8; ++c) {
            const glm::vec3 corner{c & 1 ? hi.x : lo.x, c & 2 ? hi.y : lo.y, c & 4 ? hi.z : lo.z};
            const glm::vec3 w = glm::vec3(m * glm::vec4(corner, 1.0f));
            low = glm::min(low, w);
            high = glm::max(high, w);
          }
          boxes.emplace_back(low, high);
        }
      if (n.contains("children"))
        for (const auto& c : n["children"]) visit(c.get<int>(), m);
    };
    const auto& scenes = g.value("scenes", nlohmann::json::array());
    if (!scenes.empty()) {
      for (const auto& root : scenes[static_cast<std::size_t>(g.value("scene", 0))]["nodes"])
        visit(root.get<int>(), glm::mat4(1.0f));
    } else {
      for (std::size_t i = 0; i < g["nodes"].size(); ++i) visit(static_cast<int>(i), glm::mat4(1.0f));
    }
    return boxes;
  }

  std::filesystem::path models_;
  std::map<std::string, std::vector<std::pair<glm::vec3, glm::vec3>>> cache_;
};

template <class F>
void visit_active_parts(const SceneObject& o, F&& f) {
  if (!o.active_in_hierarchy()) return;
  f(o);
  for (int i = 0; i < o.child_count(); ++i) visit_active_parts(o.child(i), f);
}

// What the truck draws, as boxes: built-in meshes fill their size, models their parts' extents.
std::vector<Box> drawn_boxes(const SceneObject& truck, ModelBounds& models) {
  std::vector<Box> boxes;
  visit_active_parts(truck, [&](const SceneObject& o) {
    const auto* r = o.get<MeshRenderer>();
    if (!r || !r->enabled() || r->mesh == "plane") return;
    const glm::mat4 m =
        o.world_matrix() * glm::translate(glm::mat4(1.0f), r->offset) * glm::scale(glm::mat4(1.0f), r->size);
    const bool model = r->mesh.ends_with(".gltf") || r->mesh.ends_with(".glb");
    if (!model) {
      boxes.push_back({m, glm::vec3(-0.5f), glm::vec3(0.5f), o.name()});
      return;
    }
    for (const auto& [low, high] : models.of(r->mesh)) boxes.push_back({m, low, high, o.name() + " (" + r->mesh + ")"});
  });
  return boxes;
}

// The solid colliders of the scene, as boxes (a sphere or capsule by its bounding box).
std::vector<Box> solid_boxes(const World& world) {
  std::vector<Box> boxes;
  for (const Collider* c : world.find_all<Collider>()) {
    if (!c->enabled() || c->is_trigger || !c->scene_object().active_in_hierarchy()) continue;
    glm::vec3 half{0.0f};
    if (const auto* b = dynamic_cast<const BoxCollider*>(c))
      half = b->size * 0.5f;
    else if (const auto* s = dynamic_cast<const SphereCollider*>(c))
      half = glm::vec3(s->radius);
    else if (const auto* k = dynamic_cast<const CapsuleCollider*>(c)) {
      half = glm::vec3(k->radius);
      half[std::clamp(k->direction, 0, 2)] = k->height * 0.5f;
    } else {
      continue;  // the ground plane: the cameras' height above the road is checked on its own
    }
    const glm::mat4 m = c->scene_object().world_matrix() * glm::translate(glm::mat4(1.0f), c->center);
    boxes.push_back({m, -half, half, c->scene_object().name()});
  }
  return boxes;
}

ChaseCamera* main_chase_camera(const World& world) {
  for (ChaseCamera* c : world.find_all<ChaseCamera>(true))
    if (!c->target.alive()) return c;
  return nullptr;
}

// The narrowest lens the rig may show its view through.
float narrowest_view(const SceneObject& rig) {
  float fov = 180.0f;
  visit_active_parts(rig, [&](const SceneObject& o) {
    if (const auto* cam = o.get<Camera>()) fov = std::min(fov, cam->field_of_view);
  });
  return fov < 180.0f ? fov : 60.0f;
}

// The first trailer the level's missions couple, shown or not.
Trailer* level_trailer(const SceneObject& root) {
  Trailer* found = nullptr;
  const std::function<void(const SceneObject&)> visit = [&](const SceneObject& o) {
    if (found) return;
    if (auto* t = o.get<Trailer>()) {
      found = t;
      return;
    }
    for (int i = 0; i < o.child_count(); ++i) visit(o.child(i));
  };
  visit(root);
  return found;
}

struct Place {
  glm::vec3 at;
  float yaw;  // radians about +y, 0 facing +z
};

// A rectangle of the screen in fractions of its size, x from the left, y from the bottom.
struct ScreenRect {
  glm::vec2 low, high;
  std::string what;
  bool covers(glm::vec2 p) const {
    return glm::all(glm::greaterThanEqual(p, low)) && glm::all(glm::lessThanEqual(p, high));
  }
};

// The banner slots under the driving view (those anchored in the screen's lower half), at the
// largest UI scale.
std::vector<ScreenRect> bottom_banners() {
  std::vector<ScreenRect> rects;
  const glm::vec2 canvas = kReferenceCanvas / kLargestUiScale;
  for (const BannerSlot& b : load_ad_settings().banners) {
    if (b.anchor.y >= 0.5f) continue;
    const glm::vec2 half = b.size / 2.0f / canvas;
    rects.push_back({b.anchor - half, b.anchor + half, "the banner slot " + b.unit});
  }
  return rects;
}

// The route's arrow sets that are shown.
std::vector<glm::vec3> route_arrows(const SceneObject& root) {
  std::vector<glm::vec3> at;
  visit_active_parts(root, [&](const SceneObject& o) {
    if (o.get<::MovingArrows>()) at.emplace_back(o.world_matrix()[3]);
  });
  return at;
}

}  // namespace

std::vector<std::string> check_level_views(int level, int truck, const SceneObject& root, World& world,
                                           const std::filesystem::path& models) {
  std::vector<std::string> faults;
  const std::string who = "Level " + std::to_string(level) + ", truck " + std::to_string(truck) + ": ";
  auto fault = [&](const std::string& what) {
    if (faults.size() < kMostViewFaults) faults.push_back(who + what);
  };
  ObjectRef path = root.find_child("Route").alive() ? root.find_child("Route")->find_child("Path") : ObjectRef();
  VehicleController* vehicle = VehicleController::player();
  ChaseCamera* camera = main_chase_camera(world);
  if (!path.alive() || path->child_count() < 2 || !vehicle || !camera) {
    fault(!vehicle ? "no truck is driven" : !camera ? "there is no chase camera" : "there is no route to look along");
    return faults;
  }
  std::vector<glm::vec2> points;
  for (int i = 0; i < path->child_count(); ++i)
    points.emplace_back(path->child(i).position().x, path->child(i).position().z);
  const RoutePath route(points, points.front(), RoutePath::Limits{});
  SceneObject& body = vehicle->scene_object();
  SceneObject& rig = camera->scene_object();
  const float ground = body.position().y;
  const float fov = glm::radians(narrowest_view(rig));
  const float tan_v = std::tan(fov / 2.0f), tan_h = tan_v * kAspect;
  ModelBounds bounds(models);
  const std::vector<Box> solids = solid_boxes(world);
  const std::vector<ScreenRect> banners = bottom_banners();
  const std::vector<glm::vec3> arrows = route_arrows(root);

  // Once with the truck alone, and, in a level that couples a trailer, once pulling it.
  const auto sweep = [&](float ahead_m, Trailer* trailer) {
    for (float s = 0.0f; s + ahead_m <= route.length(); s += kStride) {
      const glm::vec2 here = route.at(s), next = route.at(s + 0.5f);
      const Place place{{here.x, ground, here.y}, std::atan2(next.x - here.x, next.y - here.y)};
      body.set_position(place.at);
      body.set_rotation(glm::angleAxis(place.yaw, glm::vec3(0, 1, 0)));
      // Moving as a driver of the route would there: at its careful speed (30 km/h at most),
      // already turning as the route turns a little ahead, where a driver steers towards.
      if (auto* rb = body.get<RigidBody>()) {
        const float steer_at = s + kSteerAhead;
        const glm::vec2 mid = route.at(steer_at), before = route.at(steer_at - 1.0f), after = route.at(steer_at + 1.0f);
        const float turn = std::remainder(
            std::atan2(after.x - mid.x, after.y - mid.y) - std::atan2(mid.x - before.x, mid.y - before.y),
            2.0f * glm::pi<float>());
        const float speed = std::min(route.speed_limit(s), kCarefulSpeed);
        rb->set_velocity(glm::vec3(std::sin(place.yaw), 0.0f, std::cos(place.yaw)) * speed);
        rb->set_angular_velocity(glm::vec3(0.0f, speed * turn, 0.0f));
      }
      if (trailer) trailer->follow_truck();
      std::vector<Box> truck_boxes = drawn_boxes(body, bounds);
      if (trailer) {
        const std::vector<Box> more = drawn_boxes(trailer->scene_object(), bounds);
        truck_boxes.insert(truck_boxes.end(), more.begin(), more.end());
      }
      char where[80];
      std::snprintf(where, sizeof where, "%sat %.0f m (%.1f, %.1f), ", trailer ? "with the trailer, " : "", s, here.x,
                    here.y);

      for (int view : {0, 1, 2}) {
        if (!camera->set_position(view)) continue;
        camera->snap();
        camera->late_update();
        const glm::vec3 eye = rig.position();
        const std::string name = view == 0 ? "the chase view" : view == 1 ? "the cab view" : "the high view";
        if (eye.y < ground + kClearance) fault(std::string(where) + name + " is under the road");
        for (const Box& b : solids)
          if (inside(b, eye, 0.0f)) {
            fault(std::string(where) + name + " stands inside the collider of " + b.what);
            break;
          }
        for (const Box& b : truck_boxes)
          if (inside(b, eye, kClearance)) {
            fault(std::string(where) + name + " stands inside the truck's " + b.what);
            break;
          }
        if (view != 0) continue;
        // Pulling a trailer round a hairpin the far end of the 60 m lies beside or behind the
        // truck, where no view ahead can show it: there the farthest stretch that still lies
        // before the truck counts, never less than the 40 m the truck alone must see.
        float reach = ahead_m;
        const glm::vec2 heading{std::sin(place.yaw), std::cos(place.yaw)};
        while (trailer && reach > kAhead &&
               glm::dot(glm::normalize(route.at(s + reach) - here), heading) < std::cos(kBeforeTheTruck))
          reach -= kStride / 2.0f;
        const glm::vec2 ahead = route.at(s + reach);
        const glm::vec3 seen{ahead.x, ground + kSeenHeight, ahead.y};
        const glm::quat r = rig.rotation();
        // Where a place shows on the screen, in fractions from the bottom left; none behind the eye.
        const auto on_screen = [&](glm::vec3 p) -> std::optional<glm::vec2> {
          const glm::vec3 d = p - eye;
          const float z = glm::dot(d, r * glm::vec3(0, 0, 1));
          if (z <= 0.0f) return std::nullopt;
          const glm::vec2 ndc{glm::dot(d, r * glm::vec3(1, 0, 0)) / (z * tan_h),
                              glm::dot(d, r * glm::vec3(0, 1, 0)) / (z * tan_v)};
          return (ndc + 1.0f) / 2.0f;
        };
        const auto covered = [&](glm::vec2 p, const std::string& what) {
          for (const ScreenRect& b : banners)
            if (b.covers(p)) fault(std::string(where) + b.what + " covers " + what);
        };
        // The arrow set nearest before the truck that the view shows: the one a driver follows.
        std::optional<glm::vec2> arrow;
        float nearest = std::numeric_limits<float>::max();
        for (const glm::vec3& a : arrows) {
          const glm::vec2 off{a.x - here.x, a.z - here.y};
          const std::optional<glm::vec2> p = on_screen(a);
          if (glm::dot(off, heading) <= 0.0f || !p || glm::any(glm::lessThan(*p, glm::vec2(0.0f))) ||
              glm::any(glm::greaterThan(*p, glm::vec2(1.0f))) || glm::length(off) >= nearest)
            continue;
          nearest = glm::length(off);
          arrow = p;
        }
        if (arrow) covered(*arrow, "the route's nearest arrow");
        const std::optional<glm::vec2> p = on_screen(seen);
        if (!p || glm::any(glm::lessThan(*p, glm::vec2(0.0f))) || glm::any(glm::greaterThan(*p, glm::vec2(1.0f)))) {
          fault(std::string(where) + "the route " + std::to_string(static_cast<int>(reach)) +
                " m ahead is outside the chase view");
          continue;
        }
        covered(*p, "the route " + std::to_string(static_cast<int>(reach)) + " m ahead");
        for (const Box& b : truck_boxes)
          if (crosses(b, eye, seen)) {
            fault(std::string(where) + "the truck's " + b.what + " hides the route " +
                  std::to_string(static_cast<int>(reach)) + " m ahead");
            break;
          }
      }
      camera->set_position(0);
    }
  };
  sweep(kAhead, nullptr);
  if (Trailer* trailer = level_trailer(root)) {
    for (SceneObject* o = &trailer->scene_object(); o; o = o->parent().alive() ? &*o->parent() : nullptr)
      if (!o->active_self()) o->set_active(true);
    trailer->couple(*vehicle);
    if (vehicle->trailer() == trailer) sweep(kAheadWithTrailer, trailer);
  }
  return faults;
}

int check_views(const AppOptions& options) {
  AppOptions o = options;
  o.save_file.clear();
  int passed = 0, failed = 0;
  std::size_t level_count = 1;
  for (std::size_t n = 1; n <= level_count; ++n) {
    for (int truck = 0; truck < kTrucks; ++truck) {
      const int level = static_cast<int>(n);
      std::vector<std::string> faults;
      try {
        Engine engine(engine_options(o, true));
        MainMenu::levelNo = level;
        MainMenu::carNumber = truck;
        engine.scenes->open_now("GamePlay");
        for (int frame = 0; frame < 2; ++frame) engine.run_frame(1.0 / o.fps);
        LevelSeletion* setup = engine.world.find<LevelSeletion>();
        TruckLoad* trucks = engine.world.find<TruckLoad>();
        LvlRequirements* own = engine.world.find<LvlRequirements>();
        if (!setup || !setup->level().alive() || !trucks) {
          faults.push_back("Level " + std::to_string(level) + ": the driving scene built no level");
        } else {
          level_count = setup->levels.size();
          trucks->TruckSelectionMethod();
          // A level driven with a vehicle of its own hands it over when its film ends.
          if (own) own->AfterCutScene();
          engine.run_frame(1.0 / o.fps);
          faults = check_level_views(level, truck, *setup->level(), engine.world,
                                     std::filesystem::path(o.data_dir) / "models");
        }
      } catch (const ContentError& e) {
        faults.push_back("Level " + std::to_string(level) + ": " + e.what());
      }
      for (const std::string& f : faults) std::printf("%s\n", f.c_str());
      ++(faults.empty() ? passed : failed);
    }
  }
  MainMenu::levelNo = 0;
  MainMenu::carNumber = 0;
  std::printf("views: %d passed, %d failed (level and truck)\n", passed, failed);
  return failed ? 1 : 0;
}

}  // namespace hl

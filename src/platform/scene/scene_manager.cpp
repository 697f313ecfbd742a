/*
 * Keeps the build's list of scenes and swaps the loaded one for another. The open functions only
 * record a position in pending_; process_pending carries it out at the end of the frame through
 * replace, which open_now calls directly. Preparation runs beside this: prepare hands a scene to
 * the builder, process_pending advances it while no opening is pending, and replace then reveals
 * it instead of building it afresh. The load counter ties the two together, as a staged scene
 * carries the number its opening will take.
 */
#include "platform/scene/scene_manager.h"

#include <cstdio>

#include "platform/scene/errors.h"
#include "platform/scene/world.h"
#include "platform/time/scheduler.h"
#include "platform/trace/trace.h"

namespace hl {

SceneManager::SceneManager(const std::filesystem::path& data_dir) : builder_(data_dir) {
  auto doc = builder_.document("build.json");
  std::string file = (data_dir / "build.json").string();
  auto it = doc->find("scenes");
  if (it == doc->end() || !it->is_array() || it->empty())
    throw ContentError(file + ": needs a non-empty array 'scenes'");
  for (const Json& s : *it) {
    if (!s.is_object() || !s.contains("name") || !s.contains("file") || !s["name"].is_string() ||
        !s["file"].is_string())
      throw ContentError(file + ": each scene needs a text 'name' and a text 'file'");
    Entry e{s["name"].get<std::string>(), s["file"].get<std::string>()};
    // Searches only the entries accepted so far, so the second of two equal names is refused and a
    // name leads to one position.
    if (index_of(e.name)) throw ContentError(file + ": scene '" + e.name + "' is listed twice");
    order_.push_back(std::move(e));
  }
}

SceneManager::~SceneManager() { builder_.drop_staged(); }

std::optional<int> SceneManager::index_of(const std::string& name) const {
  for (std::size_t i = 0; i < order_.size(); ++i)
    if (order_[i].name == name) return static_cast<int>(i);
  return std::nullopt;
}

void SceneManager::open(const std::string& name) {
  auto i = index_of(name);
  if (!i) {
    std::fprintf(stderr, "error: there is no scene named '%s' in the build\n", name.c_str());
    return;
  }
  // A later request in the same frame overwrites this one, so the last one wins.
  pending_ = *i;
}

void SceneManager::open(int build_index) {
  if (build_index < 0 || build_index >= scene_count()) {
    std::fprintf(stderr, "error: there is no scene at build position %d\n", build_index);
    return;
  }
  pending_ = build_index;
}

std::shared_ptr<AsyncLoad> SceneManager::open_async(const std::string& name) {
  auto load = std::make_shared<AsyncLoad>();
  load->scene = name;
  open(name);
  // An unknown name leaves pending_ as it was and matches no entry, so its load is not queued and
  // stays not done.
  if (pending_ && order_[*pending_].name == name) async_.push_back(load);
  return load;
}

void SceneManager::open_now(const std::string& name) {
  auto i = index_of(name);
  if (!i) throw ContentError("there is no scene named '" + name + "' in the build");
  // Forgets an earlier request, which would otherwise replace this scene at the next
  // process_pending.
  pending_.reset();
  replace(*i);
}

void SceneManager::prepare(const std::string& name) {
  auto i = index_of(name);
  if (!i) {
    std::fprintf(stderr, "error: there is no scene named '%s' in the build\n", name.c_str());
    return;
  }
  // With the counter at 3 the scene is staged under 4, the number replace looks for and then moves
  // to. Asking again for the same scene does not start it over.
  if (!builder_.staging(order_[*i].file, loaded_counter_ + 1))
    builder_.stage_scene(order_[*i].file, loaded_counter_ + 1);
}

double SceneManager::prepared_share(const std::string& name) const {
  auto i = index_of(name);
  return i && builder_.staging(order_[*i].file, loaded_counter_ + 1) ? builder_.staged_progress() : 0.0;
}

void SceneManager::process_pending() {
  if (!pending_) {
    builder_.stage_step();
    return;
  }
  while (pending_) {
    int i = *pending_;
    // Cleared before replace, so that a scene opened by a hook during the replacement is kept and
    // served by the next turn of the loop.
    pending_.reset();
    replace(i);
  }
}

void SceneManager::replace(int build_index) {
  World& w = world();
  const std::string& file = order_[build_index].file;
  const bool staged = builder_.staging(file, loaded_counter_ + 1);
  if (!staged) builder_.drop_staged();
  w.flush_destroyed();
  w.destroy_scene_objects();
  scheduler().sweep();
  // Counted up after the old objects are gone and before the new scene is built, which takes the
  // new number.
  ++loaded_counter_;
  active_index_ = build_index;
  active_name_ = order_[build_index].name;
  trace().record("scene.open", {active_name_});
  if (staged) {
    builder_.finish_staged();
    std::vector<ObjectId> joined = w.reveal_staged();
    // Told after the objects have joined the world but before wake runs their first hooks.
    if (staged_joined) staged_joined();
    w.wake(joined);
  } else {
    builder_.build_scene(file, loaded_counter_);
  }
  for (auto& a : async_)
    if (a->scene == active_name_) a->done = true;
  async_.clear();
  if (scene_loaded) scene_loaded();
}

ObjectRef SceneManager::instantiate(const PrefabAsset& prefab, glm::vec3 position, glm::quat rotation,
                                    ObjectRef parent) {
  return builder_.instantiate(prefab, position, rotation, parent, loaded_counter_);
}

ObjectRef SceneManager::instantiate(const PrefabFile& prefab, glm::vec3 position, glm::quat rotation,
                                    ObjectRef parent) {
  return builder_.instantiate(PrefabAsset{prefab.file, nullptr}, position, rotation, parent, loaded_counter_);
}

ObjectRef SceneManager::instantiate(const SceneObject& original, glm::vec3 position, glm::quat rotation,
                                    ObjectRef parent) {
  return builder_.clone(original, position, rotation, parent);
}

}  // namespace hl

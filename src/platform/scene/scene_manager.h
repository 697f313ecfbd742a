// Scenes: the build order, opening by name or position, and background loads.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/scene/scene_loader.h"

namespace hl {

// A background load: done once the scene it asked for has replaced the loaded scenes.
struct AsyncLoad {
  std::string scene;
  bool done = false;
};

class SceneManager {
 public:
  // Reads the build order from build.json in the data folder.
  explicit SceneManager(const std::filesystem::path& data_dir);
  ~SceneManager();
  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;

  // Told when a scene prepared behind a loading screen joins the world, and when any scene
  // has replaced the loaded ones; the engine that owns the manager passes both on to its
  // systems.
  std::function<void()> staged_joined;
  std::function<void()> scene_loaded;

  // Replaces every loaded scene at the end of this frame. An unknown name or position
  // is reported and ignored.
  void open(const std::string& name);
  void open(int build_index);
  // Starts a background load that activates as soon as it is ready (end of this frame).
  std::shared_ptr<AsyncLoad> open_async(const std::string& name);
  // Replaces the loaded scenes now (between frames: the console, start-up).
  void open_now(const std::string& name);
  // Builds a scene a slice a frame behind a loading screen, invisible to the running one,
  // so that the next opening of it only has to finish and reveal it. Opening another
  // scene, or preparing another, drops it.
  void prepare(const std::string& name);
  // Of the scene being prepared, the share built (1 once whole; 0 when none is).
  double prepared_share(const std::string& name) const;
  // A prepared scene is whole and waits to be opened: the front-end may load what it shows
  // (World::staged lists its objects).
  bool prepared_whole() const { return builder_.staged_whole(); }
  // A scene is being prepared (whole or not).
  bool preparing() const { return builder_.staged(); }
  // Runs a replacement requested during the frame.
  void process_pending();
  bool pending() const { return pending_.has_value(); }

  const std::string& active_name() const { return active_name_; }
  int active_index() const { return active_index_; }
  int scene_count() const { return static_cast<int>(order_.size()); }
  const std::string& scene_name(int build_index) const { return order_.at(build_index).name; }
  std::optional<int> index_of(const std::string& name) const;
  SceneBuilder& builder() { return builder_; }
  int current_scene_index() const { return loaded_counter_; }

  // Copies of templates and objects, placed into the active scene.
  ObjectRef instantiate(const PrefabAsset& prefab, glm::vec3 position, glm::quat rotation, ObjectRef parent = {});
  // Reads the template now; a missing or damaged file raises ContentError naming it.
  ObjectRef instantiate(const PrefabFile& prefab, glm::vec3 position, glm::quat rotation, ObjectRef parent = {});
  ObjectRef instantiate(const SceneObject& original, glm::vec3 position, glm::quat rotation, ObjectRef parent = {});

 private:
  struct Entry {
    std::string name;
    std::string file;
  };
  void replace(int build_index);

  SceneBuilder builder_;
  std::vector<Entry> order_;
  std::optional<int> pending_;
  std::vector<std::shared_ptr<AsyncLoad>> async_;
  std::string active_name_;
  int active_index_ = -1;
  int loaded_counter_ = 0;
};

SceneManager& scenes();

}  // namespace hl

// Scene files: JSON object trees with components, references, bindings and prefabs.
// The format is described in docs/scene-format.md.
#pragma once

#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/scene/class_info.h"
#include "platform/scene/object.h"

namespace hl {

struct Scope;

// Where an object came from, so that copies of it can be built again.
struct ObjectSource {
  std::shared_ptr<const Json> document;
  const Json* node = nullptr;
  std::string file;
  std::shared_ptr<Scope> scope;
};

// A template file that code places copies of (a level, a truck, a trailer).
struct PrefabAsset {
  std::string file;  // relative to the data folder
  std::shared_ptr<const Json> document;
};

template <>
struct FieldTraits<PrefabAsset> {
  static constexpr const char* name = "template file";
  static void load(PrefabAsset& v, const Json& j, LoadContext& c);
};

// A template file read only when a copy of it is placed, for a list of which one entry is
// used at a time (the level being played): a damaged entry fails only when it is chosen.
struct PrefabFile {
  std::string file;  // relative to the data folder
};

template <>
struct FieldTraits<PrefabFile> {
  static constexpr const char* name = "template file";
  static void load(PrefabFile& v, const Json& j, LoadContext& c);
};

// Resolves references while one file is being built; raises ContentError naming the
// file, the object and the name.
class LoadContext {
 public:
  [[noreturn]] void fail(const std::string& what) const;
  ObjectRef object(const Json& j);
  Component* component(const Json& j, const ClassInfo& cls);
  std::shared_ptr<const Json> document(const std::string& relative_file);
  const std::filesystem::path& data_dir() const;
  const std::string& file() const { return file_; }
  SceneObject* current_object() const { return object_; }
  // A cache slot for assets made from scene data (materials), shared across loads.
  std::shared_ptr<void>& asset_slot(const std::string& key);

 private:
  friend class SceneBuilder;
  class SceneBuilder* builder_ = nullptr;
  std::shared_ptr<Scope> scope_;
  std::string file_;
  std::string object_path_;
  std::string component_;
  std::string field_;
  SceneObject* object_ = nullptr;
};

// Builds objects from files. All-or-nothing: on any error nothing built stays.
class SceneBuilder {
 public:
  explicit SceneBuilder(std::filesystem::path data_dir);

  // Parses (once, then cached) a file relative to the data folder.
  std::shared_ptr<const Json> document(const std::string& relative_file);
  // Builds a scene file's objects into the world under `scene_index`.
  void build_scene(const std::string& relative_file, int scene_index);
  // Places a copy of a template; its root takes the pose (and parent) given.
  ObjectRef instantiate(const PrefabAsset& prefab, glm::vec3 position, glm::quat rotation, ObjectRef parent,
                        int scene_index);
  // Builds a copy of an object from its source; references outside the copy keep
  // pointing at the originals.
  ObjectRef clone(const SceneObject& original, glm::vec3 position, glm::quat rotation, ObjectRef parent);
  const std::filesystem::path& data_dir() const { return data_dir_; }
  void forget_cache() { cache_.clear(); }

  // A scene file built a slice at a time into staged objects (see World staging): each
  // stage_step reads one file, or builds a few dozen objects, or sets a share of their
  // fields, then checks them and lets their behaviours preload. Starting another drops it.
  void stage_scene(const std::string& relative_file, int scene_index);
  bool staging(const std::string& relative_file, int scene_index) const;
  bool staged() const { return staged_ != nullptr; }
  // One slice; true once the staged scene is whole (or its build failed).
  bool stage_step();
  // Of the staged build, the share done so far (0 to 1).
  double staged_progress() const;
  // The staged objects are whole, fields and all, and wait to join the world.
  bool staged_whole() const;
  // Builds what is left; raises the build's ContentError if it failed. The staged objects
  // are then whole, for World::reveal_staged.
  void finish_staged();
  void drop_staged();

 private:
  friend class LoadContext;
  struct PendingField {
    Component* component;
    const FieldInfo* field;
    const Json* value;
    std::shared_ptr<Scope> scope;
    std::string file;
    std::string object_path;
    std::string component_name;
  };
  // An object of a staged scene still to build.
  struct StagedNode {
    const Json* node;
    ObjectRef parent;
    std::string parent_path;
  };
  struct Staged {
    enum class Phase { Read, Build, Resolve, Check, Preload, Whole };
    std::string file;
    int scene_index = 0;
    Phase phase = Phase::Read;
    std::shared_ptr<const Json> doc;
    std::shared_ptr<Scope> scope;
    std::vector<StagedNode> todo;  // the next to build last
    std::size_t nodes = 0, built = 0, resolved = 0;
    std::vector<PendingField> pending;
    std::vector<Component*> created;
    std::exception_ptr error;
  };
  // With `later`, the object's children are left there to build instead of built now.
  ObjectRef build_object(const Json& node, const std::shared_ptr<const Json>& doc, const std::string& file,
                         const std::shared_ptr<Scope>& scope, ObjectRef parent, int scene_index,
                         const std::string& path, std::vector<StagedNode>* later = nullptr);
  void add_override(SceneObject& root, const std::string& key, const Json& value, const std::string& file,
                    const std::shared_ptr<Scope>& scope, const std::string& path);
  void resolve_field(const PendingField& p);
  void resolve_fields();
  void check_created();
  void stage_slice(Staged& s);
  template <class F>
  ObjectRef batch(F&& build);

  std::unique_ptr<Staged> staged_;
  std::size_t reads_ = 0;  // files read and parsed so far
  std::filesystem::path data_dir_;
  std::map<std::string, std::shared_ptr<const Json>> cache_;
  std::vector<PendingField> pending_;
  std::vector<Component*> created_;
  std::map<std::string, std::shared_ptr<void>> assets_;
  std::vector<std::string> prefab_stack_;
};

}  // namespace hl

// Scene objects: name, tag, active flag, transform, children by index and components.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace hl {

struct ObjectSource;

class SceneObject {
 public:
  const std::string& name() const { return name_; }
  void set_name(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void set_tag(std::string t) { tag_ = std::move(t); }
  bool compare_tag(std::string_view t) const { return tag_ == t; }
  ObjectId id() const { return id_; }

  // Showing or hiding an object is setting its own active flag; it is active in the
  // hierarchy when it and all its parents are.
  bool active_self() const { return active_self_; }
  bool active_in_hierarchy() const { return active_in_hierarchy_; }
  void set_active(bool on);

  // Hierarchy.
  ObjectRef parent() const { return ObjectRef(parent_); }
  int child_count() const { return static_cast<int>(children_.size()); }
  // Raises MissingReference for an index out of range.
  SceneObject& child(int index) const;
  ObjectRef child_ref(int index) const;
  ObjectRef find_child(std::string_view name) const;
  // Re-parents, keeping the world pose.
  void set_parent(ObjectRef parent);

  // Transform. Positions and rotations are in world space unless they say local.
  glm::vec3 position() const;
  glm::quat rotation() const;
  glm::vec3 euler_angles() const;  // degrees
  void set_position(glm::vec3 p);
  void set_rotation(glm::quat r);
  void set_euler_angles(glm::vec3 degrees);
  void set_pose(glm::vec3 p, glm::quat r);
  glm::vec3 local_position() const { return local_position_; }
  glm::quat local_rotation() const { return local_rotation_; }
  glm::vec3 local_scale() const { return local_scale_; }
  void set_local_position(glm::vec3 p);
  void set_local_rotation(glm::quat r);
  void set_local_scale(glm::vec3 s) { local_scale_ = s; }
  // Rotates about an axis through the object's own position (world axis), in degrees.
  void rotate(glm::vec3 axis, float degrees);
  // Rotates position and rotation about an axis through a world point, in degrees.
  void rotate_around(glm::vec3 point, glm::vec3 axis, float degrees);
  glm::vec3 forward() const;
  glm::vec3 right() const;
  glm::vec3 up() const;
  glm::mat4 world_matrix() const;
  glm::vec3 transform_point(glm::vec3 local) const;
  glm::vec3 inverse_transform_point(glm::vec3 world) const;
  // Bumped each time code sets the pose of this object or a parent; physics reads it.
  unsigned pose_version() const;

  // Components.
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  template <class T>
  T* get() const {
    for (auto& c : components_)
      if (auto* t = component_cast<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  T* get_in_children(bool include_inactive = false) const;
  template <class T>
  T& add();
  Component* find_component(const ClassInfo& cls) const;

  // Objects marked so survive scene loads.
  bool survives_scene_load() const { return survives_; }
  void set_survives_scene_load(bool on) { survives_ = on; }
  int scene_index() const { return scene_index_; }
  bool pending_destroy() const { return pending_destroy_; }
  // Built behind a loading screen and not yet part of the world (see World staging).
  bool staged() const { return staged_; }
  const std::shared_ptr<const ObjectSource>& source() const { return source_; }

 private:
  friend class World;
  friend class SceneBuilder;
  friend Component& attach_component(SceneObject& object, std::unique_ptr<Component> component);
  void refresh_activity(bool parent_active);

  ObjectId id_;
  std::string name_;
  std::string tag_;
  bool active_self_ = true;
  bool active_in_hierarchy_ = false;
  bool survives_ = false;
  bool pending_destroy_ = false;
  bool staged_ = false;
  int scene_index_ = 0;
  std::uint64_t sequence_ = 0;  // creation order
  ObjectId parent_;
  std::vector<ObjectId> children_;
  glm::vec3 local_position_{0.0f};
  glm::quat local_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 local_scale_{1.0f};
  unsigned pose_version_ = 0;
  std::vector<std::unique_ptr<Component>> components_;
  std::shared_ptr<const ObjectSource> source_;
};

Component& attach_component(SceneObject& object, std::unique_ptr<Component> component);

template <class T>
T& SceneObject::add() {
  return static_cast<T&>(attach_component(*this, std::unique_ptr<Component>(new T())));
}

template <class T>
T* SceneObject::get_in_children(bool include_inactive) const {
  if (!include_inactive && !active_in_hierarchy_) return nullptr;
  if (T* t = get<T>()) return t;
  for (ObjectId c : children_)
    if (SceneObject* o = resolve(c))
      if (T* t = o->get_in_children<T>(include_inactive)) return t;
  return nullptr;
}

}  // namespace hl

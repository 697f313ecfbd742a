/*
 * Keeps the object hierarchy and computes transforms from it. An object stores its pose relative
 * to its parent, and parent and children are linked by id, so a link to a destroyed object
 * resolves to null. World values are worked out on request by climbing the parents. World setters
 * convert back into the parent's space and raise the pose version, while activity is passed down
 * from parent to children.
 */
#include "platform/scene/object.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "platform/scene/world.h"

namespace hl {

ObjectRef::ObjectRef(const SceneObject* object) : id_(object ? object->id() : ObjectId{}) {}

SceneObject& ObjectRef::checked() const {
  SceneObject* o = get();
  if (!o)
    throw MissingReference(id_.generation == 0 ? "reference to an object that was never set"
                                               : "reference to a destroyed object");
  return *o;
}

void SceneObject::set_active(bool on) {
  if (active_self_ == on) return;
  active_self_ = on;
  world().on_activity_changed(*this);
}

// An object's own flag is left alone: a child that is itself active turns inactive under an
// inactive parent, and returns when the parent does.
void SceneObject::refresh_activity(bool parent_active) {
  active_in_hierarchy_ = parent_active && active_self_;
  for (ObjectId c : children_)
    if (SceneObject* o = resolve(c)) o->refresh_activity(active_in_hierarchy_);
}

SceneObject& SceneObject::child(int index) const {
  SceneObject* o = child_ref(index).get();
  if (!o) throw MissingReference("'" + name_ + "' has no child " + std::to_string(index));
  return *o;
}

// A bad index gives an unset reference, which child() turns into an exception.
ObjectRef SceneObject::child_ref(int index) const {
  if (index < 0 || index >= static_cast<int>(children_.size())) return {};
  return ObjectRef(children_[index]);
}

ObjectRef SceneObject::find_child(std::string_view name) const {
  for (ObjectId c : children_)
    if (SceneObject* o = resolve(c); o && o->name() == name) return ObjectRef(o);
  return {};
}

void SceneObject::set_parent(ObjectRef parent) {
  // The world pose must be read before the link changes; set_pose then expresses it in the new
  // parent's space. An object at x = 5 put under an unturned, unscaled parent at x = 2 gets local
  // x = 3. The local scale is kept as it was.
  glm::vec3 p = position();
  glm::quat r = rotation();
  if (SceneObject* old = resolve(parent_)) std::erase(old->children_, id_);
  parent_ = parent.id();
  if (SceneObject* np = parent.get()) np->children_.push_back(id_);
  set_pose(p, r);
  world().on_activity_changed(*this);
}

glm::mat4 SceneObject::world_matrix() const {
  // Translation times rotation times scale, written straight in: the same numbers as the three
  // matrices' product without its two 4x4 products, which cost most of a frame's transforms.
  const glm::mat3 r = glm::mat3_cast(local_rotation_);
  // Scaling the columns of the rotation applies the scale first, along the object's own axes.
  const glm::mat4 local(glm::vec4(r[0] * local_scale_.x, 0.0f), glm::vec4(r[1] * local_scale_.y, 0.0f),
                        glm::vec4(r[2] * local_scale_.z, 0.0f), glm::vec4(local_position_, 1.0f));
  if (SceneObject* p = resolve(parent_)) return p->world_matrix() * local;
  return local;
}

glm::vec3 SceneObject::position() const {
  if (SceneObject* p = resolve(parent_)) return p->transform_point(local_position_);
  return local_position_;
}

glm::quat SceneObject::rotation() const {
  if (SceneObject* p = resolve(parent_)) return p->rotation() * local_rotation_;
  return local_rotation_;
}

glm::vec3 SceneObject::euler_angles() const { return glm::degrees(glm::eulerAngles(rotation())); }

glm::vec3 SceneObject::transform_point(glm::vec3 local) const {
  return glm::vec3(world_matrix() * glm::vec4(local, 1.0f));
}

glm::vec3 SceneObject::inverse_transform_point(glm::vec3 p) const {
  return glm::vec3(glm::inverse(world_matrix()) * glm::vec4(p, 1.0f));
}

void SceneObject::set_position(glm::vec3 p) {
  if (SceneObject* parent = resolve(parent_))
    local_position_ = parent->inverse_transform_point(p);
  else
    local_position_ = p;
  ++pose_version_;
}

void SceneObject::set_rotation(glm::quat r) {
  if (SceneObject* parent = resolve(parent_))
    local_rotation_ = glm::inverse(parent->rotation()) * r;
  else
    local_rotation_ = r;
  // Keeps rounding errors from building up over repeated turns.
  local_rotation_ = glm::normalize(local_rotation_);
  ++pose_version_;
}

void SceneObject::set_euler_angles(glm::vec3 degrees) { set_rotation(glm::quat(glm::radians(degrees))); }

void SceneObject::set_pose(glm::vec3 p, glm::quat r) {
  set_position(p);
  set_rotation(r);
}

void SceneObject::set_local_position(glm::vec3 p) {
  local_position_ = p;
  ++pose_version_;
}

void SceneObject::set_local_rotation(glm::quat r) {
  local_rotation_ = glm::normalize(r);
  ++pose_version_;
}

void SceneObject::rotate(glm::vec3 axis, float degrees) {
  // The new turn multiplies from the left, so the axis is in world space.
  set_rotation(glm::angleAxis(glm::radians(degrees), glm::normalize(axis)) * rotation());
}

void SceneObject::rotate_around(glm::vec3 point, glm::vec3 axis, float degrees) {
  glm::quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  // Turns the offset from the point: 90 degrees about y through the origin takes (1, 0, 0) to (0,
  // 0, -1).
  set_position(point + q * (position() - point));
  set_rotation(q * rotation());
}

glm::vec3 SceneObject::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 SceneObject::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 SceneObject::up() const { return rotation() * glm::vec3(0, 1, 0); }

unsigned SceneObject::pose_version() const {
  // Summed up the chain, so moving a parent also changes the number its descendants report.
  unsigned v = pose_version_;
  if (SceneObject* p = resolve(parent_)) v += p->pose_version();
  return v;
}

Component* SceneObject::find_component(const ClassInfo& cls) const {
  for (auto& c : components_)
    if (c->info().is_a(cls)) return c.get();
  return nullptr;
}

Component& attach_component(SceneObject& object, std::unique_ptr<Component> component) {
  // Taken before the move empties the pointer; it stays valid because the list holds pointers, not
  // components.
  Component& c = *component;
  object.components_.push_back(std::move(component));
  world().on_attached(object, c);
  return c;
}

}  // namespace hl

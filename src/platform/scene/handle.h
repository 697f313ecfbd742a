// Generation-checked handles to scene objects and components.
#pragma once

#include <cstdint>
#include <string>

#include "platform/scene/errors.h"

namespace hl {

class SceneObject;
class Component;

struct ObjectId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  // 0 never names a live object
  bool operator==(const ObjectId&) const = default;
};

// The live object an id names, or nullptr when it was destroyed or never set.
SceneObject* resolve(ObjectId id);

// A reference to a scene object that answers "gone" instead of dangling.
// Reaching through an unset or destroyed reference raises MissingReference.
class ObjectRef {
 public:
  ObjectRef() = default;
  explicit ObjectRef(ObjectId id) : id_(id) {}
  ObjectRef(const SceneObject* object);  // NOLINT: a live object converts freely

  SceneObject* get() const { return resolve(id_); }
  SceneObject& operator*() const { return checked(); }
  SceneObject* operator->() const { return &checked(); }
  // True while the object exists.
  explicit operator bool() const { return get() != nullptr; }
  bool alive() const { return get() != nullptr; }
  ObjectId id() const { return id_; }
  bool operator==(const ObjectRef& o) const { return id_ == o.id_; }

 private:
  SceneObject& checked() const;
  ObjectId id_;
};

// A reference to a component of type T on a scene object; gone with its object.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(T* component);  // NOLINT: a live component converts freely

  T* get() const { return object_.alive() ? component_ : nullptr; }
  T& operator*() const { return checked(); }
  T* operator->() const { return &checked(); }
  explicit operator bool() const { return get() != nullptr; }
  bool alive() const { return get() != nullptr; }
  ObjectRef object() const { return object_; }

 private:
  T& checked() const {
    T* c = get();
    if (!c) throw MissingReference(std::string("reference to a missing component"));
    return *c;
  }
  ObjectRef object_;
  T* component_ = nullptr;
};

}  // namespace hl

// Components and behaviours: what scene objects carry, and the lifecycle hooks of game code.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>

#include "platform/scene/class_info.h"
#include "platform/scene/handle.h"

namespace hl {

class Collider;
struct Context;
class Task;

// Anything attached to a scene object. Engine components (texts, sounds, colliders...)
// derive from it directly; game code derives from Behaviour.
class Component {
 public:
  using Self = Component;
  using Super = Component;
  virtual ~Component() = default;
  static const ClassInfo& static_info();
  virtual const ClassInfo& info() const { return static_info(); }

  ObjectRef object() const { return owner_; }
  SceneObject& scene_object() const { return *owner_; }
  bool enabled() const { return enabled_; }
  // Enabling or disabling a behaviour on an active object runs its enable or disable hook.
  void set_enabled(bool on);
  // Enabled, and its object is active in the hierarchy.
  bool active_and_enabled() const;

  // Runs a timed sequence owned by this component's object; its first step runs now.
  void start_sequence(Task task);
  // Ends every sequence this component started.
  void stop_all_sequences();
  // Calls the named public operation of this component after `seconds` of game time.
  void invoke(std::string_view operation, double seconds);
  void cancel_invoke(std::string_view operation);
  bool is_invoking(std::string_view operation) const;

  // Called by the engine when the enabled flag or the object's activity changes.
  virtual void on_enabled_changed() {}
  // After a scene file set its fields: a description of what is impossible, or empty.
  virtual std::string content_error() const { return {}; }

 private:
  friend class World;
  friend class SceneBuilder;
  ObjectRef owner_;
  std::size_t behaviour_slot_ = 0;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enable_notified_ = false;  // on_enable ran and on_disable has not
};

// Game code. Hooks in the order the engine calls them:
//   preload      once, when its scene is built behind a loading screen, before the scene
//                joins the world: reads the files its awake will need, and changes nothing
//   awake        once, when the object is created (or first activated, if created inactive)
//   on_enable    each time it becomes enabled on an active object
//   start        once, before its first update
//   update       every frame while enabled on an active object
//   late_update  every frame, after physics and animation (cameras follow here)
//   on_disable   each time it stops being enabled on an active object (and before destroy)
//   on_destroy   when the object is destroyed, if awake ran
//   on_trigger_enter / on_trigger_exit   a collider began or ended touching a trigger
//                                        of this object (either side of the pair)
class Behaviour : public Component {
  HL_CLASS(Behaviour, Component)
 public:
  virtual void preload() {}
  virtual void awake() {}
  virtual void on_enable() {}
  virtual void start() {}
  virtual void update() {}
  virtual void late_update() {}
  virtual void on_disable() {}
  virtual void on_destroy() {}
  virtual void on_trigger_enter(Collider& /*other*/) {}
  virtual void on_trigger_exit(Collider& /*other*/) {}

 protected:
  // The parts of the engine running this behaviour, from the moment its object holds it (its
  // preload, if any, included).
  const Context& context() const;

 private:
  friend class World;
  const Context* context_ = nullptr;
};

// A class that names itself with HL_CLASS (Component included), as opposed to one that only
// inherits a declared class's table, or an interface.
template <class T>
concept DeclaredComponent = requires {
  typename T::Self;
}
&&std::is_same_v<typename T::Self, std::remove_cv_t<T>>;

// The component as a T, or null when it is none. For a declared class the class tables answer:
// a few pointer compares along the component's bases, where a dynamic_cast searches its whole
// type hierarchy, which frame-long walks of the world (drawing, widgets) pay per component.
template <class T>
T* component_cast(Component* c) {
  if constexpr (DeclaredComponent<T>)
    return c && c->info().is_a(std::remove_cv_t<T>::static_info()) ? static_cast<T*>(c) : nullptr;
  else
    return dynamic_cast<T*>(c);
}
template <class T>
const T* component_cast(const Component* c) {
  return component_cast<const T>(const_cast<Component*>(c));
}

template <class T>
Ref<T>::Ref(T* component) : object_(component ? component->object() : ObjectRef()), component_(component) {}

}  // namespace hl

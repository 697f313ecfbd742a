// The world: every live scene object, their lifecycle, lookups and destruction.
//
// Order is deterministic: objects are kept in creation order (a scene file creates its
// objects depth-first, parents before children), and every hook, lookup and update runs
// in that order. Objects created during a frame get their start hook the next frame.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/object.h"

namespace hl {

class Behaviour;
struct Context;

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // Creates an object (active by default). Its components are added with attach; hooks
  // run once the object is committed (see begin_batch) or at once outside a batch.
  SceneObject& create(std::string name, ObjectRef parent = {}, int scene_index = 0);
  SceneObject* get(ObjectId id) const;
  bool exists(ObjectRef ref) const { return ref.alive(); }

  // While a batch is open, new objects and components run no hooks; closing it runs
  // awake and on_enable for everything created in it, in creation order.
  void begin_batch();
  void end_batch();
  // Drops everything created since begin_batch without running any hook (a failed load).
  void abort_batch();

  // Staging: a scene built a slice at a time behind a loading screen. Objects created while
  // staging is open are staged: they run no hooks, and no lookup, pass or walk of the world
  // sees them, until reveal_staged adds them all (in creation order) and wake runs their
  // awake and on_enable hooks; drop_staged lets them go without any hook.
  void begin_staging();
  void end_staging();
  bool staging() const { return staging_; }
  const std::vector<ObjectId>& staged() const { return staged_; }
  // Changes each time the staged objects join the world or are dropped.
  std::uint64_t staged_round() const { return staged_round_; }
  // Returns the objects that joined, for wake.
  std::vector<ObjectId> reveal_staged();
  void wake(const std::vector<ObjectId>& created);
  void drop_staged();

  // Marks the object and its children for destruction at the end of the frame.
  void destroy(ObjectRef ref);
  // Destroys now: disable and destroy hooks, then the objects go.
  void destroy_now(ObjectRef ref);
  // Destroys every object of the loaded scenes except those that survive scene loads.
  void destroy_scene_objects();
  void flush_destroyed();

  // Lookups, in creation order.
  SceneObject* find_with_tag(std::string_view tag) const;
  SceneObject* find_by_name(std::string_view name) const;  // active objects first
  Component* find_component(const ClassInfo& cls, bool include_inactive) const;
  std::vector<Component*> find_all(const ClassInfo& cls, bool include_inactive) const;
  template <class T>
  T* find() const {
    return static_cast<T*>(find_component(T::static_info(), false));
  }
  template <class T>
  std::vector<T*> find_all(bool include_inactive = false) const {
    std::vector<T*> out;
    for (Component* c : find_all(T::static_info(), include_inactive)) out.push_back(static_cast<T*>(c));
    return out;
  }
  // Every live object in creation order.
  std::vector<SceneObject*> objects() const;
  // Calls f(SceneObject&) for every live object in creation order, allocating nothing;
  // objects created meanwhile are not visited.
  template <class F>
  void for_each_object(F&& f) const {
    for (std::size_t i = 0, n = order_.size(); i < n; ++i)
      if (SceneObject* o = get(order_[i])) f(*o);
  }
  std::size_t object_count() const { return live_count_; }

  // The frame's behaviour passes.
  void run_starts();
  void run_updates();
  void run_late_updates();

  // Lifecycle plumbing for objects and components.
  void on_attached(SceneObject& object, Component& component);
  void on_activity_changed(SceneObject& object);
  void on_enabled_changed(Component& component);

  // Runs a hook of a behaviour, catching what game code throws: the error is reported
  // and the frame goes on.
  template <class F>
  void guarded(Component& c, const char* hook, F&& f);
  void report_error(Component& c, const char* hook, const std::exception& e);
  // Number of errors game code raised in hooks so far.
  int error_count() const { return error_count_; }
  std::function<void(ObjectId)> on_destroyed;  // sequences and systems drop their state

  // The engine's parts, handed to every behaviour attached from now on.
  void set_context(const Context* context) { context_ = context; }

 private:
  void notify_activity(SceneObject& o);
  void collect(SceneObject& o, std::vector<SceneObject*>& out);
  void run_awake_enable(Component& c);
  void run_disable(Component& c);
  void free_slot(SceneObject& o);

  std::vector<std::unique_ptr<SceneObject>> slots_;
  std::vector<std::uint32_t> generations_;
  std::vector<std::uint32_t> free_;
  std::vector<ObjectId> order_;         // creation order; gaps compacted at flush
  std::vector<Behaviour*> behaviours_;  // creation order; nulled when destroyed
  const Context* context_ = nullptr;
  std::vector<Behaviour*> unstarted_;
  std::vector<ObjectId> pending_destroy_;
  std::vector<ObjectId> batch_;
  int batch_depth_ = 0;
  std::vector<ObjectId> staged_;
  std::uint64_t staged_round_ = 0;
  bool staging_ = false;
  std::uint64_t next_sequence_ = 1;
  std::size_t live_count_ = 0;
  int error_count_ = 0;
  bool order_dirty_ = false;
};

// The world of the running engine.
World& world();
// Whether objects created now are staged (false without a world).
bool world_staging();

template <class F>
void World::guarded(Component& c, const char* hook, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    report_error(c, hook, e);
  }
}

}  // namespace hl

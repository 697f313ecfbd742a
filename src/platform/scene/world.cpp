/*
 * Keeps scene objects in reusable slots, addressed by index and generation, and drives the hooks
 * of their components. A new object goes live at once, waits in a batch for its hooks, or is
 * staged, outside order_ and behaviours_ until reveal_staged adds it. Destruction waits in
 * pending_destroy_ for flush_destroyed or happens at once in destroy_now; free_slot then leaves
 * gaps that the next flush closes. Hooks may change the world while a loop runs, so lists of
 * objects are walked by id and looked up again.
 */
#include "platform/scene/world.h"

#include <algorithm>
#include <cassert>
#include <cstdio>

#include "platform/scene/component.h"

namespace hl {

namespace {
World* g_world = nullptr;
// Generations are unique across every world of the process, so a handle kept from an
// earlier world (a static access point in a test) never names an object of a later one.
std::uint32_t g_last_generation = 0;
}  // namespace

World& world() {
  assert(g_world && "no world is running");
  return *g_world;
}

bool world_staging() { return g_world && g_world->staging(); }

SceneObject* resolve(ObjectId id) {
  if (id.generation == 0 || !g_world) return nullptr;
  return g_world->get(id);
}

World::World() {
  assert(!g_world && "one world at a time");
  g_world = this;
  slots_.emplace_back();  // index 0 is never used
  generations_.push_back(0);
}

World::~World() {
  // Components go while g_world is still set and the objects still stand, so their destructors can
  // resolve handles.
  for (SceneObject* o : objects()) o->components_.clear();
  g_world = nullptr;
}

SceneObject* World::get(ObjectId id) const {
  // Suppose slot 5 held generation 12 and was reused as generation 20: the old handle {5, 12}
  // fails this comparison, although the slot is occupied.
  if (id.index >= slots_.size() || generations_[id.index] != id.generation) return nullptr;
  return slots_[id.index].get();
}

SceneObject& World::create(std::string name, ObjectRef parent, int scene_index) {
  std::uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
    generations_.push_back(0);
  }
  // Counted up before use, so the first object gets 1 and 0 is left to mean no object.
  generations_[index] = ++g_last_generation;
  slots_[index] = std::make_unique<SceneObject>();
  SceneObject& o = *slots_[index];
  o.id_ = ObjectId{index, generations_[index]};
  o.name_ = std::move(name);
  o.sequence_ = next_sequence_++;
  o.scene_index_ = scene_index;
  // A child takes its parent's survival flag and scene index, so the scene_index argument counts
  // only for objects without a live parent.
  if (SceneObject* p = parent.get()) {
    o.parent_ = p->id();
    p->children_.push_back(o.id_);
    o.survives_ = p->survives_;
    o.scene_index_ = p->scene_index_;
  }
  // A staged object has its id, sequence number and parent link, but stays out of order_ and the
  // live count; reveal_staged adds it there, and wake works out its activity.
  if (staging_) {
    o.staged_ = true;
    staged_.push_back(o.id_);
    return o;
  }
  order_.push_back(o.id_);
  ++live_count_;
  if (batch_depth_ > 0) {
    batch_.push_back(o.id_);
  } else {
    SceneObject* p = resolve(o.parent_);
    o.refresh_activity(p ? p->active_in_hierarchy_ : true);
  }
  return o;
}

void World::begin_batch() { ++batch_depth_; }

void World::end_batch() {
  assert(batch_depth_ > 0);
  // Batches nest, and only closing the outermost one wakes the objects.
  if (--batch_depth_ > 0) return;
  std::vector<ObjectId> created;
  // Emptied before any hook runs: the depth is 0 by now, so what a hook creates goes live at once
  // instead of joining this list.
  created.swap(batch_);
  wake(created);
}

// Works in two passes, so that activity is settled for the whole list before the first hook runs
// and an awake hook can rely on the state of objects listed after its own. The second pass checks
// activity again, as an earlier hook may have switched an object off or destroyed it.
void World::wake(const std::vector<ObjectId>& created) {
  // Parents come before their children in creation order.
  for (ObjectId id : created)
    if (SceneObject* o = get(id)) {
      SceneObject* p = resolve(o->parent_);
      o->active_in_hierarchy_ = (p ? p->active_in_hierarchy_ : true) && o->active_self_;
    }
  for (ObjectId id : created)
    if (SceneObject* o = get(id); o && o->active_in_hierarchy_)
      for (std::size_t i = 0; i < o->components_.size(); ++i) run_awake_enable(*o->components_[i]);
}

void World::begin_staging() {
  assert(!staging_ && batch_depth_ == 0);
  staging_ = true;
}

void World::end_staging() { staging_ = false; }

std::vector<ObjectId> World::reveal_staged() {
  assert(!staging_);
  std::vector<ObjectId> joined;
  joined.swap(staged_);
  ++staged_round_;
  for (ObjectId id : joined)
    if (SceneObject* o = get(id)) {
      o->staged_ = false;
      order_.push_back(id);
      ++live_count_;
      for (auto& c : o->components_)
        if (auto* b = component_cast<Behaviour>(c.get())) {
          // on_attached gave staged behaviours no place in the passes, so they get one here.
          // behaviour_slot_ must be the behaviour's own index in behaviours_, because free_slot
          // uses it to find the entry to clear.
          c->behaviour_slot_ = behaviours_.size();
          behaviours_.push_back(b);
        }
    }
  return joined;
}

void World::drop_staged() {
  assert(!staging_);
  std::vector<ObjectId> dropped;
  dropped.swap(staged_);
  ++staged_round_;
  // Newest first, so children go before the parents they were created under. Unlinking matters
  // when the parent stays, as its children_ would keep a dead id.
  for (auto it = dropped.rbegin(); it != dropped.rend(); ++it)
    if (SceneObject* o = get(*it)) {
      if (SceneObject* p = resolve(o->parent_)) std::erase(p->children_, o->id_);
      free_slot(*o);
    }
}

void World::abort_batch() {
  assert(batch_depth_ > 0);
  // Closes all nested levels at once, so no end_batch may follow for the outer ones.
  batch_depth_ = 0;
  std::vector<ObjectId> created;
  created.swap(batch_);
  for (auto it = created.rbegin(); it != created.rend(); ++it)
    if (SceneObject* o = get(*it)) {
      if (SceneObject* p = resolve(o->parent_)) std::erase(p->children_, o->id_);
      free_slot(*o);
    }
}

void World::on_attached(SceneObject& object, Component& c) {
  c.owner_ = ObjectRef(&object);
  if (auto* b = dynamic_cast<Behaviour*>(&c)) b->context_ = context_;
  if (object.staged_) return;  // its behaviours join the passes with it
  if (auto* b = component_cast<Behaviour>(&c)) {
    c.behaviour_slot_ = behaviours_.size();
    behaviours_.push_back(b);
  }
  // Only objects created in the open batch wait for wake. A component added to an older active
  // object gets its hooks at once, even while a batch is open.
  bool in_batch = batch_depth_ > 0 && std::find(batch_.begin(), batch_.end(), object.id()) != batch_.end();
  if (!in_batch && object.active_in_hierarchy_) run_awake_enable(c);
}

// Brings a component up as far as its state allows: awake once in its life, on_enable once for
// each time it becomes enabled on an active object. Both flags are set before their hook is
// called, so a hook that leads back here does not run twice.
void World::run_awake_enable(Component& c) {
  SceneObject* o = c.owner_.get();
  if (!o || !o->active_in_hierarchy_ || o->pending_destroy_) return;
  auto* b = component_cast<Behaviour>(&c);
  if (!c.awoken_) {
    c.awoken_ = true;
    if (b) guarded(c, "awake", [b] { b->awake(); });
  }
  // Activity is read again because awake may have switched the object off.
  if (c.enabled_ && !c.enable_notified_ && o->active_in_hierarchy_) {
    c.enable_notified_ = true;
    if (b) {
      guarded(c, "on_enable", [b] { b->on_enable(); });
      // A behaviour switched off and on again before its start is listed twice; run_starts skips
      // the second entry through started_.
      if (!c.started_) unstarted_.push_back(b);
    }
    guarded(c, "on_enabled_changed", [&c] { c.on_enabled_changed(); });
  }
}

void World::run_disable(Component& c) {
  // Keeps the hooks paired: on_disable runs only after an on_enable that it has not yet answered.
  if (!c.enable_notified_) return;
  c.enable_notified_ = false;
  if (auto* b = component_cast<Behaviour>(&c)) guarded(c, "on_disable", [b] { b->on_disable(); });
  guarded(c, "on_enabled_changed", [&c] { c.on_enabled_changed(); });
}

// Lists the object first and then its children depth-first, so a parent stands before its
// descendants and the root is at the front; destroy_now relies on both.
void World::collect(SceneObject& o, std::vector<SceneObject*>& out) {
  out.push_back(&o);
  for (ObjectId c : o.children_)
    if (SceneObject* child = get(c)) collect(*child, out);
}

void World::on_activity_changed(SceneObject& object) {
  if (object.staged_) return;
  if (batch_depth_ > 0 && std::find(batch_.begin(), batch_.end(), object.id()) != batch_.end()) return;
  SceneObject* p = resolve(object.parent_);
  object.refresh_activity(p ? p->active_in_hierarchy_ : true);
  notify_activity(object);
}

void World::notify_activity(SceneObject& object) {
  std::vector<SceneObject*> subtree;
  collect(object, subtree);
  std::vector<ObjectId> ids;
  ids.reserve(subtree.size());
  for (SceneObject* o : subtree) ids.push_back(o->id());
  // Hooks may change the world; every step re-reads the object by id.
  for (ObjectId id : ids) {
    SceneObject* o = get(id);
    if (!o) continue;
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      // Descendants whose activity did not change are visited too, but awoken_ and
      // enable_notified_ turn the call into a no-op for them.
      if (o->active_in_hierarchy_)
        run_awake_enable(c);
      else
        run_disable(c);
      o = get(id);
      if (!o) break;
    }
  }
}

void World::on_enabled_changed(Component& c) {
  if (SceneObject* o = c.owner_.get(); o && o->staged_) return;
  if (c.enabled_)
    run_awake_enable(c);
  else
    run_disable(c);
}

void World::destroy(ObjectRef ref) {
  SceneObject* o = ref.get();
  if (!o || o->pending_destroy_) return;
  std::vector<SceneObject*> subtree;
  collect(*o, subtree);
  // The mark covers the whole subtree and keeps run_awake_enable from waking anything in it, but
  // only the root is queued, since destroy_now collects the children again.
  for (SceneObject* s : subtree) s->pending_destroy_ = true;
  pending_destroy_.push_back(o->id());
}

// Goes through the subtree in separate passes: disable hooks for all, then on_destroy for all,
// then the freeing. An on_destroy hook thus runs after the disable hooks of the whole subtree.
void World::destroy_now(ObjectRef ref) {
  SceneObject* root = ref.get();
  if (!root) return;
  std::vector<SceneObject*> subtree;
  collect(*root, subtree);
  std::vector<ObjectId> ids;
  for (SceneObject* s : subtree) ids.push_back(s->id());
  for (ObjectId id : ids)
    if (SceneObject* o = get(id)) {
      o->pending_destroy_ = true;
      for (std::size_t i = 0; i < o->components_.size(); ++i) run_disable(*o->components_[i]);
    }
  for (ObjectId id : ids)
    if (SceneObject* o = get(id))
      for (std::size_t i = 0; i < o->components_.size(); ++i) {
        Component& c = *o->components_[i];
        // A behaviour that never ran awake gets no on_destroy either.
        if (auto* b = component_cast<Behaviour>(&c); b && c.awoken_) guarded(c, "on_destroy", [b] { b->on_destroy(); });
      }
  // Only the root has to be unlinked, as the parents of the others go with them.
  if (SceneObject* r = get(ids.front()))
    if (SceneObject* p = resolve(r->parent_)) std::erase(p->children_, r->id_);
  for (auto it = ids.rbegin(); it != ids.rend(); ++it)
    if (SceneObject* o = get(*it)) {
      // Called before the slot is freed, so the id still resolves for the listener.
      if (on_destroyed) on_destroyed(*it);
      free_slot(*o);
    }
}

void World::free_slot(SceneObject& o) {
  for (auto& c : o.components_)
    if (auto* b = component_cast<Behaviour>(c.get()); b && !o.staged_) {
      // Cleared rather than erased, because the update passes walk this list by index and other
      // behaviours hold their positions in it.
      if (c->behaviour_slot_ < behaviours_.size() && behaviours_[c->behaviour_slot_] == b)
        behaviours_[c->behaviour_slot_] = nullptr;
      std::erase(unstarted_, b);
    }
  std::uint32_t index = o.id_.index;
  generations_[index] = 0;  // every handle to it now answers "gone"
  // Copied, like the index, because resetting the slot destroys the object that o refers to.
  const bool staged = o.staged_;
  slots_[index].reset();
  free_.push_back(index);
  if (!staged) --live_count_;
  order_dirty_ = true;
}

void World::destroy_scene_objects() {
  std::vector<ObjectId> roots;
  // Gathers only roots, and before any is destroyed: children go with their root, and the hooks
  // may change order_.
  for (ObjectId id : order_)
    if (SceneObject* o = get(id); o && !o->survives_ && !resolve(o->parent_)) roots.push_back(id);
  for (ObjectId id : roots) destroy_now(ObjectRef(id));
  flush_destroyed();
}

void World::flush_destroyed() {
  // Hooks run by destroy_now may queue more objects, so this repeats until a round adds none.
  while (!pending_destroy_.empty()) {
    std::vector<ObjectId> batch;
    batch.swap(pending_destroy_);
    for (ObjectId id : batch) destroy_now(ObjectRef(id));
  }
  if (!order_dirty_) return;
  order_dirty_ = false;
  std::erase_if(order_, [this](ObjectId id) { return get(id) == nullptr; });
  std::size_t n = 0;
  for (Behaviour* b : behaviours_)
    if (b) {
      b->behaviour_slot_ = n;
      behaviours_[n++] = b;
    }
  behaviours_.resize(n);
}

SceneObject* World::find_with_tag(std::string_view tag) const {
  for (ObjectId id : order_)
    if (SceneObject* o = get(id); o && o->active_in_hierarchy_ && o->tag_ == tag) return o;
  return nullptr;
}

SceneObject* World::find_by_name(std::string_view name) const {
  // The first inactive match is kept only as a fallback, for when the search ends without an
  // active one.
  SceneObject* inactive = nullptr;
  for (ObjectId id : order_)
    if (SceneObject* o = get(id); o && o->name_ == name) {
      if (o->active_in_hierarchy_) return o;
      if (!inactive) inactive = o;
    }
  return inactive;
}

Component* World::find_component(const ClassInfo& cls, bool include_inactive) const {
  for (ObjectId id : order_)
    if (SceneObject* o = get(id); o && (include_inactive || o->active_in_hierarchy_))
      if (Component* c = o->find_component(cls)) return c;
  return nullptr;
}

std::vector<Component*> World::find_all(const ClassInfo& cls, bool include_inactive) const {
  std::vector<Component*> out;
  for (ObjectId id : order_)
    if (SceneObject* o = get(id); o && (include_inactive || o->active_in_hierarchy_))
      for (auto& c : o->components_)
        if (c->info().is_a(cls)) out.push_back(c.get());
  return out;
}

std::vector<SceneObject*> World::objects() const {
  std::vector<SceneObject*> out;
  out.reserve(live_count_);
  for (ObjectId id : order_)
    if (SceneObject* o = get(id)) out.push_back(o);
  return out;
}

void World::run_starts() {
  if (unstarted_.empty()) return;
  std::vector<Behaviour*> due;
  // Takes the list away first, so behaviours enabled by a start hook wait for the next call.
  due.swap(unstarted_);
  for (std::size_t i = 0; i < due.size(); ++i) {
    Behaviour* b = due[i];
    if (!b || b->started_) continue;
    // Dropping the entry loses nothing, since run_awake_enable lists the behaviour again when it
    // is next enabled.
    if (!b->enable_notified_) continue;  // started when next enabled
    b->started_ = true;
    guarded(*b, "start", [b] { b->start(); });
  }
}

void World::run_updates() {
  // The length is fixed at the start, so behaviours attached during the pass wait for the next
  // one. Access goes by index because attaching can move the vector's storage.
  for (std::size_t i = 0, n = behaviours_.size(); i < n; ++i) {
    Behaviour* b = behaviours_[i];
    if (b && b->started_ && b->enable_notified_) guarded(*b, "update", [b] { b->update(); });
  }
}

void World::run_late_updates() {
  for (std::size_t i = 0, n = behaviours_.size(); i < n; ++i) {
    Behaviour* b = behaviours_[i];
    if (b && b->started_ && b->enable_notified_) guarded(*b, "late_update", [b] { b->late_update(); });
  }
}

void World::report_error(Component& c, const char* hook, const std::exception& e) {
  ++error_count_;
  SceneObject* o = c.object().get();
  std::fprintf(stderr, "error: %s.%s on '%s': %s\n", c.info().name.c_str(), hook, o ? o->name().c_str() : "?",
               e.what());
}

}  // namespace hl

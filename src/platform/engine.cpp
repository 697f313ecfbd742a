#include "platform/engine.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <map>

#include "platform/scene/scene_manager.h"
#include "platform/store/prefs.h"
#include "platform/store/store.h"

namespace hl {

namespace {
Engine* g_engine = nullptr;

// A function-local static, so registrars in other source files can use it during static
// initialization, whatever order they run in. Equal order numbers keep their order of
// registration.
std::multimap<int, std::function<std::unique_ptr<EngineSystem>()>>& system_factories() {
  static std::multimap<int, std::function<std::unique_ptr<EngineSystem>()>> factories;
  return factories;
}
}  // namespace

SystemRegistrar::SystemRegistrar(int order, std::function<std::unique_ptr<EngineSystem>()> make) {
  system_factories().emplace(order, std::move(make));
}

Engine& engine() {
  assert(g_engine && "no engine is running");
  return *g_engine;
}

bool engine_running() { return g_engine != nullptr; }

// The process-wide accessors of the running engine's parts live here, beside the engine, so
// that the parts themselves never reach back up to it.
Input& input() { return engine().input; }
DrivingInput& driving_input() { return engine().driving; }
Trace& trace() { return engine().trace; }
Device& device() { return engine().device; }
Prefs& prefs() { return *engine().prefs; }
SceneManager& scenes() { return *engine().scenes; }

Engine::Engine(EngineOptions opts) : options(std::move(opts)) {
  assert(!g_engine && "one engine at a time");
  g_engine = this;
  try {
    device.headless = options.headless;
    device.seed(options.seed);
    store = std::make_unique<Store>(options.save_file,
                                    [](const std::string& w) { std::fprintf(stderr, "warning: %s\n", w.c_str()); });
    prefs = std::make_unique<Prefs>(*store);
    // Sequences end while their object still exists: their locals may touch it as they go.
    world.on_destroyed = [this](ObjectId id) { scheduler.end_owned_by(id); };
    for (auto& [order, make] : system_factories()) systems_.push_back(make());
    scenes = std::make_unique<SceneManager>(options.data_dir);
    scenes->staged_joined = [this] { notify_staged_joined(); };
    scenes->scene_loaded = [this] { notify_scene_loaded(); };
    context_ = std::make_unique<Context>(Context{clock, world, *scenes, *prefs, input, device, trace});
    world.set_context(context_.get());
  } catch (...) {
    // A failed start (a bad build list) must not leave a dangling engine behind.
    g_engine = nullptr;
    throw;
  }
}

Engine::~Engine() {
  world.destroy_scene_objects();
  // By handle: destroying a survivor takes its children, which come later in the list.
  std::vector<ObjectRef> survivors;
  for (SceneObject* o : world.objects()) survivors.emplace_back(o);
  for (const ObjectRef& o : survivors) world.destroy_now(o);
  scheduler.sweep();
  scenes.reset();
  systems_.clear();
  // Cleared last, because objects and systems going away above may still call engine().
  g_engine = nullptr;
}

void Engine::run_frame(double real_dt) {
  clock.begin_frame(real_dt);
  trace.set_clock(clock.frame(), clock.real_time());
  world.run_starts();
  world.run_updates();
  scheduler.run_due();
  for (auto& s : systems_) s->frame(clock.delta_time(), clock.real_delta_time());
  world.run_late_updates();
  input.keys_pressed.clear();
  scheduler.run_end_of_frame();
  world.flush_destroyed();
  scheduler.sweep();
  scenes->process_pending();
  prefs->commit();
  const int scene = scenes->current_scene_index();
  const bool preparing = scenes->preparing();
  if (scene != checkpointed_scene_ || (preparing && !checkpointed_preparing_)) store->checkpoint();
  checkpointed_scene_ = scene;
  checkpointed_preparing_ = preparing;
}

void Engine::notify_scene_loaded() {
  for (auto& s : systems_) s->scene_loaded();
}

void Engine::notify_staged_joined() {
  for (auto& s : systems_) s->staged_joined();
}

}  // namespace hl

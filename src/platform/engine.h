// The engine: one running instance of the clock, world, scheduler, scenes and services,
// and the frame loop that steps them in a fixed order.
//
// One frame, in this order and no other:
//   1. input and console commands (outside run_frame, before it)
//   2. clock: real time += dt, game time += dt * scale
//   3. start hooks of behaviours not yet started, then every update hook (creation order)
//   4. timed sequences and delayed calls that are due (in the order they were started)
//   5. systems' frame hook: physics steps with their trigger hooks, then animation and audio
//   6. late update hooks (cameras follow here); the keys pressed this frame are forgotten
//   7. sequences waiting for the end of the frame
//   8. objects marked for destruction go, with their children, sequences and delayed calls;
//      then a scene load requested during the frame replaces the loaded scenes; else a
//      scene being prepared behind a loading screen builds one more slice
//   9. the frame's store writes are committed together; in the frame a scene opened or
//      began to be prepared (behind a loading screen), they are folded into the save file
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/device/device.h"
#include "platform/input/driving_input.h"
#include "platform/input/input.h"
#include "platform/scene/context.h"
#include "platform/scene/world.h"
#include "platform/time/clock.h"
#include "platform/time/scheduler.h"
#include "platform/trace/trace.h"

namespace hl {

class SceneManager;
class Store;
class Prefs;

// A subsystem stepped by the frame loop (physics, animation, audio...).
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  // Step 5 of the frame, in registration order.
  virtual void frame(double game_dt, double real_dt) = 0;
  // After the objects of a scene replacement are gone and the new scene is built.
  virtual void scene_loaded() {}
  // Staged objects joined the world; their awake and on_enable hooks come next.
  virtual void staged_joined() {}
};

struct SystemRegistrar {
  SystemRegistrar(int order, std::function<std::unique_ptr<EngineSystem>()> make);
};

struct EngineOptions {
  std::filesystem::path data_dir;
  std::filesystem::path save_file;  // empty: the store lives in memory
  bool headless = true;
  std::uint32_t seed = 1;
};

class Engine {
 public:
  explicit Engine(EngineOptions options);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Runs one frame of `real_dt` seconds.
  void run_frame(double real_dt);

  template <class T>
  T* system() const {
    for (auto& s : systems_)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }

  const EngineOptions options;
  Trace trace;
  Clock clock;
  World world;
  Scheduler scheduler{clock};
  Device device;
  Input input;
  DrivingInput driving{input};
  std::unique_ptr<Store> store;
  std::unique_ptr<Prefs> prefs;
  std::unique_ptr<SceneManager> scenes;

  void notify_scene_loaded();
  void notify_staged_joined();

 private:
  std::unique_ptr<Context> context_;
  std::vector<std::unique_ptr<EngineSystem>> systems_;
  int checkpointed_scene_ = 0;
  bool checkpointed_preparing_ = false;
};

// The running engine; tests and the app create exactly one at a time.
Engine& engine();
bool engine_running();

}  // namespace hl

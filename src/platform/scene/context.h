// What a behaviour works with: the parts of the engine that runs it. The engine hands them to
// its world, and the world to each behaviour it takes in, so that game code reaches the clock,
// the store or the input through its own behaviour instead of a process-wide accessor.
#pragma once

namespace hl {

class Clock;
class Device;
class Input;
class Prefs;
class SceneManager;
class Trace;
class World;

struct Context {
  Clock& clock;
  World& world;
  SceneManager& scenes;
  Prefs& prefs;
  Input& input;
  Device& device;
  Trace& trace;
};

}  // namespace hl

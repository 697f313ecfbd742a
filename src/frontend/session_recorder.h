// Writes a played session as a console script that replays it: the store as it was at
// launch, the frames with their exact real-time steps, the driving input and the buttons.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "frontend/ui_layer.h"

namespace hl {

class Input;
class SceneObject;
class Store;
struct AppOptions;

class SessionRecorder {
 public:
  // Opens FILE for writing; error() says why when it cannot.
  explicit SessionRecorder(const std::string& file);
  ~SessionRecorder();
  SessionRecorder(const SessionRecorder&) = delete;
  SessionRecorder& operator=(const SessionRecorder&) = delete;
  const std::string& error() const { return error_; }

  // Before the first scene opens: the options a replay needs, and a key set line for every
  // value the store holds.
  void begin(const AppOptions& options, const Store& store);
  // What the player did to a button or slider, in the order it came.
  void touched(UiLayer::Touch what, const Widget& widget);
  // A key of the keyboard that went down or up, by its key name.
  void key(const std::string& name, bool down);
  // After the frame's events, before it runs: the keys, buttons and sliders, then the driving
  // input when the events changed it.
  void before_frame(const Input& input);
  // After the frame ran for `real_dt` seconds.
  void after_frame(double real_dt, const Input& input);
  // Writes the last run of frames; an error text when the file could not take every line.
  std::string finish();

  // The button's name path from its scene's root as a script names it, e.g.
  // name:Canvas/Panel/Start; a child whose name is shared with a sibling, or reads as a
  // number, is named by its index.
  static std::string reference(const SceneObject& object);
  // A number that reads back bit for bit.
  static std::string exact(double value);

 private:
  struct Pending {
    UiLayer::Touch what;
    std::string ref;     // for a key: the whole line
    float value = 0.0f;  // a slider's
    bool key = false;
  };
  void line(const std::string& text);
  void flush_steps();

  std::FILE* out_ = nullptr;
  std::string error_;
  std::vector<Pending> pending_;
  float throttle_ = 0.0f, steer_ = 0.0f;  // the input as the last frame left it
  double step_ = -1.0;
  long steps_ = 0;
};

}  // namespace hl

// Probes: how the automation console reads and steers engine parts beyond their components
// (physics, vehicles, adverts). Each part registers its probes when the program starts; a
// probe nobody registered answers "not part of this build". What the console reads of a
// component is declared in the component's class table instead (class_info.h).
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace hl {

class SceneObject;

struct Probes {
  // A command; returns an error text, empty on success.
  using Command = std::function<std::string(const std::string& argument)>;

  std::map<std::string, std::function<std::optional<std::string>()>> globals;  // "controltype"
  std::map<std::string, Command> commands;                                     // "ads.rewarded", "ads.interstitial"
  std::function<std::optional<bool>(SceneObject&)> kinematic;
  std::function<std::string(float throttle, float steer)> drive;  // error text, empty on success
  std::function<void(SceneObject&)> placed;                       // after the console moved an object
  // The route driver: starts a follow through the children of an object at about KMH (an error
  // text, empty on success), ends it, and tells whether one is under way.
  std::function<std::string(SceneObject& route, float kmh, const std::string& label)> follow;
  // The same by keys: `press` puts a key of the keyboard down or up through the control map;
  // decisions are taken on what was seen `lag` seconds before.
  using PressKey = std::function<void(const std::string& key, bool down)>;
  std::function<std::string(SceneObject& route, float kmh, double lag, PressKey press, const std::string& label)>
      follow_keys;
  std::function<void()> stop_follow;
  std::function<bool()> following;

  static Probes& get();
};

}  // namespace hl

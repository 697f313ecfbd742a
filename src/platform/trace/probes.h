// Probes: how the automation console reads and steers engine parts it does not link
// against directly (physics, vehicles, adverts). Each part registers its probes when
// the program starts; a probe nobody registered answers "not part of this build".
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace hl {

class SceneObject;

struct Probes {
  // A property of a component on an object, by its full name ("vehicle.speed");
  // nullopt when the object has no such component.
  using PropReader = std::function<std::optional<std::string>(SceneObject&, const std::string& name)>;
  // Whether the component KIND on an object is enabled; nullopt when it has none.
  using EnabledReader = std::function<std::optional<bool>(SceneObject&)>;
  // A command; returns an error text, empty on success.
  using Command = std::function<std::string(const std::string& argument)>;

  std::map<std::string, PropReader> props;       // by prefix: "vehicle", "body", "chasecamera"
  std::map<std::string, EnabledReader> enabled;  // by kind: "collider", "vehicle", "path", ...
  std::map<std::string, std::function<std::optional<std::string>()>> globals;  // "controltype"
  std::map<std::string, Command> commands;  // "ads.rewarded", "ads.interstitial"
  std::function<std::optional<bool>(SceneObject&)> kinematic;
  std::function<std::string(float throttle, float steer)> drive;  // error text, empty on success
  std::function<void(SceneObject&)> placed;                       // after the console moved an object
  // The route driver: starts a follow through the children of an object at about KMH (an error
  // text, empty on success), ends it, and tells whether one is under way.
  std::function<std::string(SceneObject& route, float kmh, const std::string& label)> follow;
  std::function<void()> stop_follow;
  std::function<bool()> following;

  static Probes& get();
};

}  // namespace hl

// Animation components: named states with lengths, integer parameters, and events at
// the end of a state.
#pragma once

#include <glm/glm.hpp>
#include <map>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/scene/component.h"
#include "platform/scene/event.h"

namespace hl {

// One state: how long it plays, what follows it, what it calls when it ends, and optionally a
// move of the object's local position from one point to another over its length (a panel
// sliding out; widgets are laid out from their object's local x and y too) and a turn of its
// local rotation between two sets of Euler angles in degrees (a gate swinging, a bar lifting), and
// a fade of the opacity of the object's image between two alphas (a fade overlay).
// Scene data: {"name": "Open", "length": 1.5, "next": "Idle", "loop": false,
//              "from": [0, 0, 0], "to": [-220, 0, 0], "turn_from": [0, 0, 0], "turn_to": [0, 90, 0],
//              "alpha_from": 1, "alpha_to": 0, "on_end": [{"call": "Class.Op"}]}
struct AnimState {
  std::string name;
  float length = 1.0f;
  std::string next;
  bool loop = false;
  bool moves = false;
  glm::vec3 from{0.0f};
  glm::vec3 to{0.0f};
  bool turns = false;
  glm::vec3 turn_from{0.0f};
  glm::vec3 turn_to{0.0f};
  bool fades = false;
  float alpha_from = 1.0f;
  float alpha_to = 1.0f;
  Event on_end;
};

template <>
struct FieldTraits<AnimState> {
  static constexpr const char* name = "animation state";
  static void load(AnimState& v, const Json& j, LoadContext& c);
};

// A change to a state when an integer parameter takes a value.
// Scene data: {"param": "arrow", "value": 1, "state": "Up"}
struct AnimTransition {
  std::string param;
  int value = 0;
  std::string state;
};

template <>
struct FieldTraits<AnimTransition> {
  static constexpr const char* name = "animation transition";
  static void load(AnimTransition& v, const Json& j, LoadContext& c);
};

class Animator : public Component {
  HL_CLASS(Animator, Component)
 public:
  std::vector<AnimState> states;
  std::vector<AnimTransition> transitions;
  std::string default_state;
  float speed = 1.0f;
  bool unscaled_time = false;  // plays in real time, through pauses

  // Plays a named state from its start; an unknown name is reported and ignored.
  void play(const std::string& state);
  void set_integer(const std::string& param, int value);
  int get_integer(const std::string& param) const;
  const std::string& state() const { return current_; }
  const std::string& last_played() const { return last_played_; }
  float state_time() const { return time_; }
  void advance(double game_dt, double real_dt);
  void on_enabled_changed() override;
  std::string content_error() const override;
  ~Animator() override;

 private:
  const AnimState* find(const std::string& name) const;
  void pose(const AnimState& s) const;
  std::string current_;
  std::string last_played_;
  float time_ = 0.0f;
  std::map<std::string, int> params_;
};

// Advances the animators that are active and enabled, in the order they became so.
class AnimationSystem : public EngineSystem {
 public:
  void frame(double game_dt, double real_dt) override;

 private:
  friend class Animator;
  std::vector<Animator*> active_;
};

}  // namespace hl

/*
 * Plays named states on scene objects, moving, turning or fading them over each state's length.
 * Scene data is loaded into states and transitions; play, a matching integer parameter or the
 * default state chooses the current one, and AnimationSystem then advances each listed animator
 * once a frame. An animator puts itself on that list when it becomes active and enabled, and must
 * leave it before it is destroyed.
 */
#include "platform/anim/animator.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/scene/object.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/world.h"
#include "platform/ui/widgets.h"

namespace hl {

namespace {
const SystemRegistrar registrar{40, [] { return std::make_unique<AnimationSystem>(); }};
}

HL_DECLARE(Animator) {
  return hl::declare<Animator>("Animator")
      .field("states", &Animator::states)
      .field("transitions", &Animator::transitions)
      .field("default_state", &Animator::default_state)
      .field("speed", &Animator::speed)
      .field("unscaled_time", &Animator::unscaled_time)
      .op("Play", &Animator::play)
      .kind("animation")
      .prop("animation.state", PropShape::any(), [](Animator& a) { return a.last_played(); })
      .prop("animation.int.", PropShape::integer(),
            [](Animator& a, const std::string& param) { return std::to_string(a.get_integer(param)); });
}

void FieldTraits<AnimState>::load(AnimState& v, const Json& j, LoadContext& c) {
  if (!j.is_object()) c.fail("an animation state must be a JSON object");
  for (auto& [key, value] : j.items()) {
    if (key == "name")
      v.name = detail::json_text(value, c);
    else if (key == "length")
      v.length = detail::json_float(value, c);
    else if (key == "next")
      v.next = detail::json_text(value, c);
    else if (key == "loop")
      v.loop = detail::json_bool(value, c);
    else if (key == "on_end")
      FieldTraits<Event>::load(v.on_end, value, c);
    else if (key == "from" || key == "to") {
      // Either key alone switches the move on, and the other end keeps its default, the origin.
      // Turns and fades work the same way: "alpha_to": 0 alone fades from the default 1 to 0.
      FieldTraits<glm::vec3>::load(key == "from" ? v.from : v.to, value, c);
      v.moves = true;
    } else if (key == "turn_from" || key == "turn_to") {
      FieldTraits<glm::vec3>::load(key == "turn_from" ? v.turn_from : v.turn_to, value, c);
      v.turns = true;
    } else if (key == "alpha_from" || key == "alpha_to") {
      (key == "alpha_from" ? v.alpha_from : v.alpha_to) = detail::json_float(value, c);
      v.fades = true;
    } else
      c.fail("unknown key '" + key + "' in an animation state");
  }
  if (v.name.empty()) c.fail("an animation state needs a name");
  // Written as a negated comparison so that a NaN length is refused too.
  if (!(v.length >= 0.0f)) c.fail("animation state '" + v.name + "' has a negative length");
}

void FieldTraits<AnimTransition>::load(AnimTransition& v, const Json& j, LoadContext& c) {
  if (!j.is_object()) c.fail("an animation transition must be a JSON object");
  for (auto& [key, value] : j.items()) {
    if (key == "param")
      v.param = detail::json_text(value, c);
    else if (key == "value")
      v.value = detail::json_int(value, c);
    else if (key == "state")
      v.state = detail::json_text(value, c);
    else
      c.fail("unknown key '" + key + "' in an animation transition");
  }
}

// With duplicate names the first one wins. The pointer leads into states and holds only while that
// vector is unchanged.
const AnimState* Animator::find(const std::string& name) const {
  for (const AnimState& s : states)
    if (s.name == name) return &s;
  return nullptr;
}

// Returns the first broken reference, or an empty text when all names resolve. An empty
// default_state or next is allowed and means none; a transition has to name a state.
std::string Animator::content_error() const {
  if (!default_state.empty() && !find(default_state)) return "default_state '" + default_state + "' is not a state";
  for (const AnimState& s : states)
    if (!s.next.empty() && !find(s.next)) return "state '" + s.name + "' goes on to unknown state '" + s.next + "'";
  for (const AnimTransition& t : transitions)
    if (!find(t.state)) return "a transition leads to unknown state '" + t.state + "'";
  return {};
}

void Animator::play(const std::string& state) {
  if (!find(state)) {
    std::fprintf(stderr, "warning: animation on '%s' has no state '%s'\n", scene_object().name().c_str(),
                 state.c_str());
    return;
  }
  current_ = state;
  // Set only here, not when a default or next state begins, and kept after current_ is cleared at
  // the end of a state.
  last_played_ = state;
  time_ = 0.0f;
  // Posing at once shows the start of the state without waiting for the next frame.
  pose(*find(state));
}

void Animator::pose(const AnimState& s) const {
  if (!s.moves && !s.turns && !s.fades) return;
  // With length 1.5 and time 0.75, t is 0.5, so a move from x 0 to -220 stands at -110. A state of
  // zero length goes straight to its end pose, which also avoids dividing by zero.
  float t = s.length > 0.0f ? std::clamp(time_ / s.length, 0.0f, 1.0f) : 1.0f;
  if (s.moves) scene_object().set_local_position(glm::mix(s.from, s.to, t));
  // The angles are blended in degrees before the quaternion is built, so 0 to 360 makes a full
  // turn instead of none.
  if (s.turns) scene_object().set_local_rotation(glm::quat(glm::radians(glm::mix(s.turn_from, s.turn_to, t))));
  if (s.fades)
    if (Image* image = scene_object().get<Image>()) image->color.a = glm::mix(s.alpha_from, s.alpha_to, t);
}

void Animator::set_integer(const std::string& param, int value) {
  params_[param] = value;
  // Runs even if the value has not changed, so setting it again restarts the state. If several
  // transitions match, each plays in turn and the last one stands.
  for (const AnimTransition& t : transitions)
    if (t.param == param && t.value == value) play(t.state);
}

int Animator::get_integer(const std::string& param) const {
  auto it = params_.find(param);
  return it == params_.end() ? 0 : it->second;
}

Animator::~Animator() {
  // The system is looked up only while the engine runs; removing the pointer keeps the frame walk
  // from reaching a destroyed animator.
  if (engine_running())
    if (auto* sys = engine().system<AnimationSystem>()) std::erase(sys->active_, this);
}

void Animator::on_enabled_changed() {
  auto& list = engine().system<AnimationSystem>()->active_;
  // Erasing first keeps the animator on the list at most once, and one that is enabled again goes
  // to the end.
  std::erase(list, this);
  if (!active_and_enabled()) return;
  list.push_back(this);
  // A state that was under way resumes where it stopped. The default starts only when there is
  // none, which includes an earlier state that ended with nothing to follow.
  if (current_.empty() && !default_state.empty()) {
    current_ = default_state;
    time_ = 0.0f;
  }
}

void Animator::advance(double game_dt, double real_dt) {
  const AnimState* s = find(current_);
  if (!s) return;
  time_ += static_cast<float>((unscaled_time ? real_dt : game_dt) * speed);
  pose(*s);
  if (time_ < s->length) return;
  if (s->loop) {
    // The overshoot is kept: length 1.5 and time 1.6 go on from 0.1. A looping state returns here,
    // so it neither follows next nor fires on_end.
    time_ = s->length > 0 ? std::fmod(time_, s->length) : 0.0f;
    return;
  }
  std::string ended = current_;
  if (!s->next.empty()) {
    current_ = s->next;
    // Overshoot is dropped here: the next state starts at 0 and takes its first pose in the next
    // advance.
    time_ = 0.0f;
  } else {
    time_ = s->length;
    current_.clear();  // held on its last pose; ends only once
  }
  // Fired last, after the state has changed, so a play called by the event is not overwritten.
  s->on_end.fire();
}

void AnimationSystem::frame(double game_dt, double real_dt) {
  // An end event may switch animators on or off; walk a stable copy by index.
  for (std::size_t i = 0; i < active_.size(); ++i) {
    Animator* a = active_[i];
    a->advance(game_dt, real_dt);
    // If this animator left the list during its advance, its successor now sits in slot i, and
    // stepping back lets ++i land on it. With A, B, C and A gone, i wraps below 0 and returns to
    // 0, now B. The size is read afresh each time, so animators appended by an event are also
    // advanced in this frame.
    if (i < active_.size() && active_[i] != a) --i;
  }
}

}  // namespace hl

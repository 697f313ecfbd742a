/*
 * Plays parsed commands against a running engine, one at a time and in script order. For each
 * command, run picks the exec overload for its type; that overload turns the references in the
 * command into live objects, then acts on them or checks them. Time moves on through run_frames,
 * which asks the Host for frames, so the same script can play headless or in a window. A mistake
 * in the script is thrown and ends the run, while a failed expectation is counted and printed and
 * the script goes on. Leading key commands that apply_launch_store has already applied are skipped
 * by passing its result on as `first`.
 */
#include "app/console/runner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <glm/gtc/quaternion.hpp>
#include <iostream>

#include "app/app.h"
#include "app/console/output_path.h"
#include "platform/audio/audio.h"
#include "platform/engine.h"
#include "platform/input/controls_config.h"
#include "platform/input/key_router.h"
#include "platform/scene/errors.h"
#include "platform/scene/scene_manager.h"
#include "platform/store/store.h"
#include "platform/trace/probes.h"
#include "platform/ui/scroll_list.h"
#include "platform/ui/widgets.h"

namespace hl::console {

namespace {

// Ends the run with exit status 2 at the current line.
struct ScriptError {
  // Holds no file or line: run puts both in front when it prints the message.
  std::string message;
};

// Absolute, not scaled to the value: against 0.3, 0.30004 passes and 0.3002 does not. Neighbouring
// floats from 1024 up already lie further apart than this.
constexpr double kFloatTolerance = 0.0001;

// The way the number was written picks the type in the store: 5 goes in as an int, 5.0 as a float.
// The casts lose no range, because parse_number has already held the value to an int or to
// FLT_MAX.
void set_key(Store& store, const KeySet& k) {
  if (k.value.is_float)
    store.set_float(k.name, static_cast<float>(k.value.value));
  else
    store.set_int(k.name, static_cast<int>(k.value.value));
}

std::string bool_text(bool b) { return b ? "true" : "false"; }

// The state of one run. The counts, the mark and quit_ start fresh with the object and run does
// not reset them, so each script gets a Runner of its own.
class Runner {
 public:
  // Keeps references to the engine and the host, so both must outlive the Runner.
  Runner(Engine& e, Host& host, std::string file, int fps) : e_(e), host_(host), file_(std::move(file)), fps_(fps) {}

  // Gives 0 when all expectations passed, 1 when one failed and 2 when an error broke the script
  // off. Commands before `first` are not run, and a `first` at or past the end runs nothing.
  int run(const std::vector<Command>& commands, bool closing_line, std::size_t first) {
    int status = 0;
    try {
      for (std::size_t i = first; i < commands.size(); ++i) {
        const Command& c = commands[i];
        // Set before the command runs, because error messages, failed expectations and console
        // events all read the line through it.
        line_ = &c;
        // The alternative's type selects the exec overload, so a new kind of command needs its own
        // exec before this compiles.
        std::visit([this](const auto& a) { exec(a); }, c.action);
        // Looked at after each command. Both ways of quitting leave the loop without an error, so
        // the status then depends on the failed count alone.
        if (quit_ || e_.device.quit_requested) break;
      }
    } catch (const ScriptError& err) {
      // Errors that end the run go to stderr; failed expectations and printed values go to stdout.
      std::fprintf(stderr, "%s:%d: %s\n", file_.c_str(), line_ ? line_->line : 0, err.message.c_str());
      status = 2;
    } catch (const ContentError& err) {
      std::fprintf(stderr, "%s:%d: content error: %s\n", file_.c_str(), line_ ? line_->line : 0, err.what());
      status = 2;
    }
    // Also printed after an error, with the counts reached up to the line that broke off.
    if (closing_line) std::printf("expectations: %d passed, %d failed\n", passed_, failed_);
    std::fflush(stdout);
    // Status 2 stands even if expectations failed earlier, so a caller can tell a broken script
    // from a failing one.
    if (status == 0 && failed_ > 0) status = 1;
    return status;
  }

 private:
  // ---- references ----------------------------------------------------------------

  const ClassInfo& class_named(const std::string& name) {
    const ClassInfo* cls = ClassRegistry::get().find(name);
    if (!cls) throw ScriptError{"unknown class '" + name + "'"};
    return *cls;
  }

  // The component a class name stands for: the first active one, else the first inactive.
  Component& component_of(const std::string& class_name) {
    const ClassInfo& cls = class_named(class_name);
    // Two passes, so that a component in play wins over a hidden one of the same class, and a
    // hidden one can still be named, for example to check that it is inactive.
    if (Component* c = e_.world.find_component(cls, false)) return *c;
    if (Component* c = e_.world.find_component(cls, true)) return *c;
    throw ScriptError{"no " + class_name + " in the loaded scenes"};
  }

  // Resolves a reference in two stages: the switch finds the starting object, then each path step
  // goes down to one child. `Menu.pages[2]/0/Title` takes element 2 of the field pages, then its
  // child 0, then the child named Title. Whatever cannot be found throws, so callers need no check
  // for a missing object, and nothing is kept between commands.
  SceneObject& object(const Ref& ref) {
    SceneObject* o = nullptr;
    switch (ref.kind) {
      case Ref::Kind::Tag:
        o = e_.world.find_with_tag(ref.tag_or_name);
        if (!o) throw ScriptError{"no active object is tagged '" + ref.tag_or_name + "'"};
        break;
      case Ref::Kind::Name:
        o = e_.world.find_by_name(ref.tag_or_name);
        if (!o) throw ScriptError{"no object is named '" + ref.tag_or_name + "'"};
        break;
      case Ref::Kind::Component: {
        Component& c = component_of(ref.class_name);
        if (ref.field.empty()) {
          // Without a field the reference means the object that carries the component; the break
          // leaves the switch and skips the field checks below.
          o = c.object().get();
          break;
        }
        const FieldInfo* f = c.info().find_field(ref.field);
        if (!f) throw ScriptError{ref.class_name + " has no field '" + ref.field + "'"};
        // A field whose table entry has no object_at, such as a number or a text, cannot start a
        // reference.
        if (!f->object_at) throw ScriptError{ref.class_name + "." + ref.field + " does not refer to objects"};
        if (ref.index && !f->is_array) throw ScriptError{ref.class_name + "." + ref.field + " is not an array"};
        if (!ref.index && f->is_array)
          throw ScriptError{ref.class_name + "." + ref.field + " is an array: give an index"};
        // The array check comes first, so size is asked of arrays only. With 3 elements the
        // indices 0 to 2 pass.
        if (ref.index && (*ref.index < 0 || *ref.index >= f->size(&c)))
          throw ScriptError{ref.text + ": index out of range (the array has " + std::to_string(f->size(&c)) + ")"};
        // -1 stands for "no index"; the checks above let it through only for a field that is not
        // an array.
        o = f->object_at(&c, ref.index.value_or(-1)).get();
        if (!o) throw ScriptError{ref.text + " refers to no object"};
        break;
      }
    }
    for (const RefStep& s : ref.path) {
      // The parser has decided which of the two applies: a step made of digits goes by position,
      // any other by name.
      ObjectRef child = s.by_index ? o->child_ref(s.index) : o->find_child(s.name);
      if (!child)
        throw ScriptError{ref.text + ": '" + o->name() + "' has no child " +
                          (s.by_index ? std::to_string(s.index) : "'" + s.name + "'")};
      o = child.get();
    }
    return *o;
  }

  // The usual way from a reference to a typed component. `what` is just the word used in the
  // error; a missing component ends the run and does not count as a failed expectation.
  template <class T>
  T& component(const Ref& ref, const char* what) {
    SceneObject& o = object(ref);
    T* c = o.get<T>();
    if (!c) throw ScriptError{ref.text + " ('" + o.name() + "') has no " + what};
    return *c;
  }

  // Where a value lives, ready for the field's get_text and set_text. `component` is null for a
  // static field and `index` is -1 for a field that is not an array.
  struct FieldSlot {
    Component* component;
    const FieldInfo* field;
    int index;
  };
  // Finds the field a value reference names and checks the index against it, so that commands
  // which read or write fields share one set of errors.
  FieldSlot field(const ValueRef& ref) {
    const ClassInfo& cls = class_named(ref.class_name);
    const FieldInfo* f = cls.find_field(ref.field);
    if (!f) throw ScriptError{ref.class_name + " has no field '" + ref.field + "'"};
    Component* c = nullptr;
    // A static field belongs to the class, so it can be reached even when the loaded scenes hold
    // no such component; c then stays null.
    if (!f->is_static) c = &component_of(ref.class_name);
    if (ref.index && !f->is_array) throw ScriptError{ref.text + ": not an array"};
    if (f->is_array && !ref.index) throw ScriptError{ref.text + " is an array: give an index"};
    if (ref.index && (*ref.index < 0 || *ref.index >= f->size(c))) throw ScriptError{ref.text + ": index out of range"};
    // Checked here once, so the print and expect commands call get_text directly. set_text is
    // checked by the command that writes.
    if (!f->get_text) throw ScriptError{ref.text + " is not a number, flag or text"};
    return {c, f, ref.index.value_or(-1)};
  }

  // ---- expectations ---------------------------------------------------------------

  void expect(bool ok, const std::string& got) {
    if (ok) {
      ++passed_;
      return;
    }
    // No throw here: the script goes on, and the count turns the final status into 1.
    ++failed_;
    std::printf("%s:%d: %s: got %s\n", file_.c_str(), line_->line, line_->text.c_str(), got.c_str());
    std::fflush(stdout);
  }

  // Two whole numbers must be equal exactly; once either side is written as a float, the tolerance
  // applies. Wanting 3, a text of "3.00005" passes, since it is 0.00005 off, and "3.0002" fails.
  static bool number_matches(const Number& want, const std::string& got) {
    char* end = nullptr;
    double g = std::strtod(got.c_str(), &end);
    // strtod stops at the first character it cannot use, so "12abc" leaves end at the 'a' and is
    // refused instead of being read as 12.
    if (got.empty() || *end != '\0') return false;
    // An exponent marks a float as well as a point does: "1e+06" has no point.
    bool got_float = got.find_first_of(".eE") != std::string::npos;
    if (!want.is_float && !got_float) return g == want.value;
    return std::fabs(g - want.value) <= kFloatTolerance;
  }

  // The tests run from strict to loose: quoted text must be the same to the letter, then come a
  // number and a list of numbers, and a bare word is compared as text. So "3" in quotes does not
  // match 3.0, while a bare 3 does.
  static bool value_matches(const Value& want, const std::string& got) {
    if (want.quoted) return want.text == got;
    if (want.number) return number_matches(*want.number, got);
    if (!want.components.empty()) {
      std::vector<double> parts;
      std::size_t pos = 0;
      // The loop also runs with pos at the very end, so a trailing comma yields an empty last
      // part: "1,2," is refused instead of passing as 1,2.
      while (pos <= got.size()) {
        std::size_t comma = got.find(',', pos);
        std::string part = got.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        char* end = nullptr;
        double d = std::strtod(part.c_str(), &end);
        if (part.empty() || *end != '\0') return false;
        parts.push_back(d);
        if (comma == std::string::npos) break;
        pos = comma + 1;
      }
      if (parts.size() != want.components.size()) return false;
      for (std::size_t i = 0; i < parts.size(); ++i)
        if (std::fabs(parts[i] - want.components[i]) > kFloatTolerance) return false;
      return true;
    }
    return want.text == got;
  }

  // Equality as value_matches has it, or within `tolerance`; the orderings read numbers, and a
  // value that is not a number never passes them.
  static bool compares(const Value& want, Compare compare, std::optional<double> tolerance, const std::string& got) {
    // Plain equality goes through value_matches and so works for texts and lists too. Everything
    // below needs a number on both sides.
    if (!tolerance && compare == Compare::Equal) return value_matches(want, got);
    if (!tolerance && compare == Compare::NotEqual) return !value_matches(want, got);
    char* end = nullptr;
    const double g = std::strtod(got.c_str(), &end);
    // What cannot be read as a number counts as different from the wanted value, so != passes here
    // and the other comparisons fail.
    if (got.empty() || *end != '\0' || !want.number) return compare == Compare::NotEqual;
    const double w = want.number->value;
    // Two whole numbers compare without any slack, unless the script gave a tolerance.
    const bool exact = !want.number->is_float && got.find_first_of(".eE") == std::string::npos;
    // Nearly equal counts as equal for the orderings too. Against 5.0, a value of 4.99995 is
    // 0.00005 off, so < fails and <= passes.
    const bool equal = std::fabs(g - w) <= tolerance.value_or(exact ? 0.0 : kFloatTolerance);
    switch (compare) {
      case Compare::Equal:
        return equal;
      case Compare::NotEqual:
        return !equal;
      case Compare::Less:
        return g < w && !equal;
      case Compare::LessEqual:
        return g < w || equal;
      case Compare::Greater:
        return g > w && !equal;
      case Compare::GreaterEqual:
        return g > w || equal;
    }
    return false;
  }

  // The component of the class that declares the property, read by its table.
  std::string prop(SceneObject& o, const Ref& ref, const Prop& p) {
    // The parser split the written name into name and parameter; the registry looks it up by the
    // whole, so the two are joined again.
    const std::string written = p.name + p.parameter;
    FoundProp found = ClassRegistry::get().find_prop(written);
    if (!found.prop) throw ScriptError{"'" + written + "' is not part of this build"};
    const std::string& name = found.prop->name;
    // The part before the first dot names the missing thing in the error; a name without a dot is
    // used whole.
    const std::string what = name.substr(0, name.find('.'));
    Component* c = o.find_component(*found.cls);
    // A missing component and a reader that gives nothing end in the same error below.
    std::optional<std::string> value = c ? found.prop->read(*c, p.parameter) : std::nullopt;
    if (!value) throw ScriptError{ref.text + " ('" + o.name() + "') has no " + what};
    return *value;
  }

  // Returns the value as text in the form value_matches compares: floats through format_float,
  // whole numbers as digits, switches as the words on and off that the parser allows.
  std::string global(Global g) {
    switch (g) {
      case Global::TimeScale:
        return detail::format_float(static_cast<float>(e_.clock.scale()));
      case Global::MasterVolume:
        return detail::format_float(audio().master_volume);
      case Global::Quality:
        return std::to_string(e_.device.quality_level);
      case Global::TargetFps:
        return std::to_string(e_.device.target_frame_rate);
      case Global::VSync:
        return std::to_string(e_.device.vsync_count);
      case Global::Online:
        return e_.device.internet_reachable ? "on" : "off";
      case Global::Logging:
        return e_.device.debug_log_enabled ? "on" : "off";
      case Global::ControlType: {
        auto& g2 = Probes::get().globals;
        auto it = g2.find("controltype");
        // The value comes from a registered probe, not from the engine, so it may be absent
        // altogether; a probe that gives no value reads as "none".
        if (it == g2.end()) throw ScriptError{"'controltype' is not part of this build (no vehicle package)"};
        return it->second().value_or("none");
      }
    }
    return {};
  }

  // Events of that kind whose first arguments are `args`, since the mark.
  int events_seen(const std::string& kind, const std::vector<std::string>& args) const {
    const auto& events = e_.trace.events();
    int seen = 0;
    // mark_ is 0 until the first mark command, so before that the whole trace counts.
    for (std::size_t i = mark_; i < events.size(); ++i) {
      const TraceEvent& ev = events[i];
      // The size test must come before std::equal, which reads as many event arguments as the
      // script gave. Extra arguments in the event are ignored: asking for {a} also counts an event
      // {a, b}.
      if (ev.kind != kind || ev.args.size() < args.size()) continue;
      if (std::equal(args.begin(), args.end(), ev.args.begin())) ++seen;
    }
    return seen;
  }
  bool event_seen(const std::string& kind, const std::vector<std::string>& args) const {
    return events_seen(kind, args) > 0;
  }

  // The value also goes into the trace, under the full command line and not under `what`, so a
  // later expectation on console events can find it.
  void print(const std::string& what, const std::string& value) {
    std::printf("%s = %s\n", what.c_str(), value.c_str());
    std::fflush(stdout);
    e_.trace.record("console", {line_->text, value});
  }

  // The text returned is an error, empty on success; turning it into a ScriptError is left to the
  // caller.
  std::string probe_command(const std::string& name, const std::string& arg) {
    auto& cmds = Probes::get().commands;
    auto it = cmds.find(name);
    if (it == cmds.end()) throw ScriptError{"'" + name + "' is not part of this build"};
    return it->second(arg);
  }

  // `wait 0.51` at 30 frames a second arrives here as lround(15.3) = 15 frames. A quit request
  // ends the loop quietly and run then stops on the same flag; a host that cannot go on ends the
  // script with its reason.
  void run_frames(long n, double dt) {
    std::string stopped;
    for (long i = 0; i < n && !e_.device.quit_requested; ++i)
      if (!host_.frame(dt, stopped)) throw ScriptError{stopped};
  }

  // ---- commands -------------------------------------------------------------------

  void exec(const Wait& w) { run_frames(std::lround(w.seconds * fps_), 1.0 / fps_); }
  void exec(const Frames& f) { run_frames(f.count, 1.0 / fps_); }
  // Frames of the script's own length, whatever the frame rate of the run.
  void exec(const Step& s) { run_frames(s.count, s.seconds); }
  void exec(const Load& l) {
    // Checked first, so a misspelt scene is reported against its line.
    if (!e_.scenes->index_of(l.scene)) throw ScriptError{"there is no scene named '" + l.scene + "'"};
    e_.scenes->open_now(l.scene);
  }
  void exec(const Click& c) {
    Button& b = component<Button>(c.target, "button");
    // A button that takes no input is no error: the attempt is recorded and the script goes on,
    // and an expectation on console events can check for it.
    if (!b.accepts_input()) {
      e_.trace.record("console", {line_->text, b.interactable ? "ignored: inactive" : "ignored: not interactable"});
      return;
    }
    // A finger can only tap what shows: a button scrolled out of its list comes into view first.
    scroll_into_view(b.scene_object(), e_.input.canvas);
    // The three calls follow the order of a real tap, so the button goes down and up before its
    // click runs.
    b.press();
    b.release();
    b.click();
  }
  void exec(const Press& p) {
    Button& b = component<Button>(p.target, "button");
    // An ignored press leaves the lists where they are; only a button that can take it is scrolled
    // to.
    if (b.accepts_input()) scroll_into_view(b.scene_object(), e_.input.canvas);
    if (!b.press()) e_.trace.record("console", {line_->text, "ignored"});
  }
  void exec(const Release& r) {
    Button& b = component<Button>(r.target, "button");
    if (!b.release()) e_.trace.record("console", {line_->text, "ignored"});
  }
  void exec(const Call& c) {
    const ClassInfo& cls = class_named(c.class_name);
    const OpInfo* op = cls.find_op(c.method);
    if (!op) throw ScriptError{c.class_name + " has no operation '" + c.method + "'"};
    Component* comp = nullptr;
    // With a target, the component must be on that very object; without one, the first component
    // of the class in the loaded scenes is used.
    if (c.target) {
      SceneObject& o = object(*c.target);
      comp = o.find_component(cls);
      if (!comp) throw ScriptError{c.target->text + " ('" + o.name() + "') has no " + c.class_name};
    } else {
      comp = &component_of(c.class_name);
    }
    hl::Value arg;
    if (c.argument) {
      const Value& a = *c.argument;
      // Numbers keep the type they were written in, so 2 is passed as an int and 2.0 as a float.
      // Quoted numbers, words and lists are passed as text.
      if (a.number && !a.quoted) {
        if (a.number->is_float)
          arg = static_cast<float>(a.number->value);
        else
          arg = static_cast<int>(a.number->value);
      } else {
        arg = a.text;
      }
    }
    // A value still holding monostate means the script gave no argument.
    if (op->arg != ArgKind::None && std::holds_alternative<std::monostate>(arg))
      throw ScriptError{c.class_name + "." + c.method + " takes an argument"};
    e_.world.guarded(*comp, op->name.c_str(), [&] { op->call(*comp, arg); });
  }
  void exec(const Slider& s) { component<hl::Slider>(s.target, "slider").set_value(static_cast<float>(s.value)); }
  void exec(const Drive& d) {
    auto& drive = Probes::get().drive;
    if (!drive) throw ScriptError{"drive: there is no vehicle package in this build"};
    // An automatic follower is stopped first, so that it does not steer against the values set
    // here.
    if (auto& stop = Probes::get().stop_follow) stop();
    if (std::string err = drive(static_cast<float>(d.throttle), static_cast<float>(d.steer)); !err.empty())
      throw ScriptError{"drive: " + err};
  }
  // The control map the window reads, taken at the first key a script presses.
  KeyRouter& keyboard() {
    // Built on first use, so a script that uses no keys does not load the controls at all.
    if (!keyboard_) {
      keyboard_ = std::make_unique<KeyRouter>(e_.input, e_.driving);
      // Read only: a script never writes the player's controls file, even to repair it.
      keyboard_->set_controls(load_controls(controls_path(), false));
    }
    return *keyboard_;
  }
  void key(const std::string& name, bool down) {
    // The panels are the window's, so their keys never reach the control map.
    if (is_panel_key(name)) {
      // The base Host answers false, so without a window these keys end the script.
      if (!host_.panel_key(name, down))
        throw ScriptError{"'" + name +
                          "' acts on the window's panels (F1 the controls panel, F2 and F3 the UI scale) and needs "
                          "a run in the window, without --headless"};
      return;
    }
    KeyRouter& k = keyboard();
    const auto& keys = k.controls().keys;
    const bool bound = std::any_of(keys.begin(), keys.end(), [&](const auto& action) {
      return std::find(action.second.begin(), action.second.end(), name) != action.second.end();
    });
    // A key without an action ends the run, so a misspelt key name does not pass for a press that
    // merely had no effect.
    if (!bound) throw ScriptError{"'" + name + "' is bound to no action in the control map"};
    k.key(name, down);
  }
  void exec(const KeyDown& k) { key(k.key, true); }
  void exec(const KeyUp& k) { key(k.key, false); }
  void exec(const Follow& f) {
    if (f.keys) return follow_keys(f);
    auto& follow = Probes::get().follow;
    if (!follow) throw ScriptError{"follow: there is no vehicle package in this build"};
    if (std::string err = follow(object(f.route), static_cast<float>(f.kmh), line_->text); !err.empty())
      throw ScriptError{"follow: " + err};
  }
  void follow_keys(const Follow& f) {
    auto& follow = Probes::get().follow_keys;
    if (!follow) throw ScriptError{"follow: there is no vehicle package in this build"};
    const auto& keys = keyboard().controls().keys;
    // The follower drives through these four keys, so each must be bound before it starts.
    for (const char* key : {"up", "down", "left", "right"}) {
      const bool bound = std::any_of(keys.begin(), keys.end(), [&](const auto& action) {
        return std::find(action.second.begin(), action.second.end(), key) != action.second.end();
      });
      if (!bound) throw ScriptError{std::string("follow: '") + key + "' is bound to no action in the control map"};
    }
    // Captures only `this` and fetches the router at each call, so it refers to no local of this
    // function.
    auto press = [this](const std::string& key, bool down) { keyboard().key(key, down); };
    if (std::string err = follow(object(f.route), static_cast<float>(f.kmh), f.lag, press, line_->text); !err.empty())
      throw ScriptError{"follow: " + err};
  }
  // The hook is optional. Callers run it last, when position and rotation are both set, so it sees
  // the final pose.
  void placed(SceneObject& o) {
    if (Probes::get().placed) Probes::get().placed(o);
  }
  void exec(const PlaceAt& p) {
    SceneObject& o = object(p.target);
    // Both references are resolved before anything moves, so a bad destination leaves the target
    // where it was.
    SceneObject& to = object(p.destination);
    o.set_position(to.position());
    o.set_rotation(to.rotation());
    placed(o);
  }
  void exec(const PlaceAtPosition& p) {
    SceneObject& o = object(p.target);
    o.set_position(glm::vec3(p.x, p.y, p.z));
    // Degrees about the y axis; without a yaw the object keeps its rotation.
    if (p.yaw) o.set_rotation(glm::angleAxis(glm::radians(static_cast<float>(*p.yaw)), glm::vec3(0, 1, 0)));
    placed(o);
  }
  void exec(const Online& o) { e_.device.internet_reachable = o.on; }
  void exec(const AdsRewarded& a) {
    const char* what = a.outcome == RewardedOutcome::Complete ? "complete"
                       : a.outcome == RewardedOutcome::Fail   ? "fail"
                                                              : "unconfigured";
    if (std::string err = probe_command("ads.rewarded", what); !err.empty()) throw ScriptError{err};
  }
  void exec(const AdsInterstitial& a) {
    if (std::string err = probe_command("ads.interstitial", a.ready ? "ready" : "notready"); !err.empty())
      throw ScriptError{err};
  }
  void exec(const KeySet& k) { set_key(*e_.store, k); }
  void exec(const KeyDelete& k) { e_.store->delete_key(k.name); }
  void exec(const SetField& s) {
    FieldSlot f = field(s.field);
    // The field gets the text as written and decides itself whether it can hold it; false means
    // that it cannot.
    if (!f.field->set_text || !f.field->set_text(f.component, f.index, s.value.text))
      throw ScriptError{s.field.text + " cannot hold '" + s.value.text + "'"};
  }
  void exec(const SetActive& s) { object(s.target).set_active(s.active); }
  // Kept as a position in the event list, so it relies on that list only growing while the script
  // runs.
  void exec(const Mark&) { mark_ = e_.trace.events().size(); }
  // Reads a float when asked to, or when the key exists as a float alone. A key stored as both
  // prints its int, and one stored as neither goes through get_int.
  std::string key_text(const std::string& name, bool as_float) const {
    if (as_float || (!e_.store->has_int(name) && e_.store->has_float(name)))
      return detail::format_float(e_.store->get_float(name));
    return std::to_string(e_.store->get_int(name));
  }
  void exec(const PrintKey& k) { print(k.name, key_text(k.name, false)); }
  void exec(const PrintField& p) {
    FieldSlot f = field(p.field);
    print(p.field.text, f.field->get_text(f.component, f.index).value_or(""));
  }
  void exec(const PrintText& p) { print(p.target.text, component<Text>(p.target, "text").text); }
  void exec(const PrintActive& p) { print(p.target.text, bool_text(object(p.target).active_in_hierarchy())); }
  void exec(const PrintProp& p) {
    SceneObject& o = object(p.target);
    print(p.target.text, prop(o, p.target, p.prop));
  }
  void exec(const Screenshot& s) {
    std::filesystem::path folder = host_.output_folder;
    // Falls back from the chosen folder to the script's own. The parent of a bare file name such
    // as `a.txt` is empty, hence the "." after it.
    if (folder.empty()) folder = std::filesystem::path(file_).parent_path();
    if (folder.empty()) folder = ".";
    std::filesystem::path out;
    if (std::string err = output_file(folder, s.file, e_.options.save_file, e_.options.data_dir, out); !err.empty())
      throw ScriptError{"screenshot: " + err};
    if (std::string err = host_.screenshot(out.string()); !err.empty()) throw ScriptError{err};
  }
  void exec(const Quit&) { quit_ = true; }

  void exec(const ExpectActive& x) {
    bool a = object(x.target).active_in_hierarchy();
    expect(a == x.active, bool_text(a));
  }
  void exec(const ExpectEnabled& x) {
    SceneObject& o = object(x.target);
    // The parser fills either `behaviour` or `kind`, and the empty one tells which lookup applies.
    if (!x.behaviour.empty()) {
      Component* c = o.find_component(class_named(x.behaviour));
      if (!c) throw ScriptError{x.target.text + " ('" + o.name() + "') has no " + x.behaviour};
      expect(c->enabled() == x.enabled, bool_text(c->enabled()));
      return;
    }
    const ClassInfo* cls = ClassRegistry::get().find_kind(x.kind);
    if (!cls) throw ScriptError{"'" + x.kind + "' components are not part of this build"};
    Component* c = o.find_component(*cls);
    if (!c) throw ScriptError{x.target.text + " ('" + o.name() + "') has no " + x.kind + " component"};
    expect(c->enabled() == x.enabled, bool_text(c->enabled()));
  }
  void exec(const ExpectInteractable& x) {
    SceneObject& o = object(x.target);
    bool i;
    if (auto* b = o.get<Button>())
      i = b->interactable;
    else if (auto* s = o.get<hl::Slider>())
      i = s->interactable;
    else
      throw ScriptError{x.target.text + " ('" + o.name() + "') has no button"};
    expect(i == x.interactable, bool_text(i));
  }
  void exec(const ExpectText& x) {
    const std::string& t = component<Text>(x.target, "text").text;
    // Compared to the letter, without tolerance; the quotes in the report make blanks and an empty
    // text visible.
    expect(t == x.text, "\"" + t + "\"");
  }
  void exec(const ExpectKey& x) {
    // A wanted 2.0 reads the key as a float and a wanted 2 as an int, unless the key is stored as
    // a float alone.
    std::string got = key_text(x.name, x.value.number && x.value.number->is_float);
    expect(compares(x.value, x.compare, std::nullopt, got), got);
  }
  void exec(const ExpectField& x) {
    FieldSlot f = field(x.field);
    std::string got = f.field->get_text(f.component, f.index).value_or("");
    expect(compares(x.value, x.compare, x.tolerance, got), got);
  }
  void exec(const ExpectScene& x) { expect(e_.scenes->active_name() == x.scene, e_.scenes->active_name()); }
  void exec(const ExpectGlobal& x) {
    std::string got = global(x.global);
    expect(value_matches(x.value, got), got);
  }
  void exec(const ExpectPosition& x) {
    glm::vec3 p = object(x.target).position();
    // Each axis is held to the tolerance by itself, so the total distance may be somewhat larger
    // than it.
    bool ok = std::fabs(p.x - x.x) <= x.tolerance && std::fabs(p.y - x.y) <= x.tolerance &&
              std::fabs(p.z - x.z) <= x.tolerance;
    expect(ok, FieldTraits<glm::vec3>::to_text(p));
  }
  void exec(const ExpectKinematic& x) {
    SceneObject& o = object(x.target);
    auto& k = Probes::get().kinematic;
    if (!k) throw ScriptError{"rigid bodies are not part of this build"};
    auto got = k(o);
    // An empty answer means there is no body at all; that ends the run and is not taken for false.
    if (!got) throw ScriptError{x.target.text + " ('" + o.name() + "') has no rigid body"};
    expect(*got == x.kinematic, bool_text(*got));
  }
  void exec(const ExpectFollowing& x) {
    auto& following = Probes::get().following;
    if (!following) throw ScriptError{"expect following: there is no vehicle package in this build"};
    const bool f = following();
    expect(f == x.following, bool_text(f));
  }
  void exec(const ExpectPlaying& x) {
    bool p = component<SoundSource>(x.target, "sound source").is_playing();
    expect(p == x.playing, bool_text(p));
  }
  void exec(const ExpectProp& x) {
    SceneObject& o = object(x.target);
    std::string got = prop(o, x.target, x.prop);
    expect(compares(x.value, x.compare, std::nullopt, got), got);
  }
  void exec(const ExpectEvent& x) { expect(event_seen(x.kind, x.args), "no such event"); }
  void exec(const ExpectNoEvent& x) { expect(!event_seen(x.kind, x.args), "such an event"); }
  // Unlike `expect event`, which is content with one or more, this wants the exact number since
  // the mark.
  void exec(const ExpectCount& x) {
    const int seen = events_seen(x.kind, x.args);
    expect(seen == x.count, std::to_string(seen));
  }
  void exec(const ExpectRotation& x) {
    const glm::vec3 f = object(x.target).forward();
    // The heading of the forward vector, 0 along +z and 90 along +x. Along -x atan2 gives -90,
    // which becomes 270; fmod brings a full 360 back to 0.
    const double yaw = std::fmod(glm::degrees(std::atan2(f.x, f.z)) + 360.0, 360.0);
    // remainder measures the short way round: 359.8 against 0.1 differs by 359.7, which becomes
    // -0.3 and passes a tolerance of 0.5.
    expect(std::fabs(std::remainder(yaw - x.yaw, 360.0)) <= x.tolerance, detail::format_float(static_cast<float>(yaw)));
  }

  Engine& e_;
  Host& host_;
  // Used in messages, and as the source of the default screenshot folder.
  std::string file_;
  // Must not be zero, since a frame lasts 1.0 / fps_ seconds.
  int fps_;
  // Points into the caller's command list, which must stay unchanged during the run.
  const Command* line_ = nullptr;
  std::unique_ptr<KeyRouter> keyboard_;
  std::size_t mark_ = 0;
  int passed_ = 0;
  int failed_ = 0;
  bool quit_ = false;
};

}  // namespace

HeadlessHost::HeadlessHost(Engine& engine) : engine_(engine) {}
// Defined here and not in the header, where OffscreenCanvas is only declared: destroying the
// unique_ptr needs the full type.
HeadlessHost::~HeadlessHost() = default;

// There is no window to close, so a headless run has no reason to stop and leaves the text alone.
bool HeadlessHost::frame(double real_dt, std::string&) {
  engine_.run_frame(real_dt);
  return true;
}

std::string HeadlessHost::screenshot(const std::string& file) {
  if (!canvas_) {
    std::string error;
    canvas_ = open_offscreen_canvas(error);
    // On failure canvas_ stays null, so the next call tries to open it again.
    if (!canvas_) return error;
  }
  return canvas_->draw(engine_.world, file);
}

int run_script(Engine& engine, Host& host, const std::vector<Command>& commands, const std::string& file, int fps,
               bool closing_line, std::size_t first) {
  return Runner(engine, host, file, fps).run(commands, closing_line, first);
}

// Stops at the first command of another kind: key set, key delete, load, key set gives 2, and the
// last key set waits for its turn in the run.
std::size_t apply_launch_store(Engine& engine, const std::vector<Command>& commands) {
  std::size_t n = 0;
  for (; n < commands.size(); ++n) {
    if (const auto* k = std::get_if<KeySet>(&commands[n].action))
      set_key(*engine.store, *k);
    else if (const auto* d = std::get_if<KeyDelete>(&commands[n].action))
      engine.store->delete_key(d->name);
    else
      break;
  }
  return n;
}

}  // namespace hl::console

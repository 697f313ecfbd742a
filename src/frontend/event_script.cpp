/*
 * Turns a text file of timed steps into SDL events, scene operations and checks, so that a run can
 * be driven and judged without a player. load parses the file into steps_, and the per-frame
 * methods then scan that whole list in file order and pick the steps whose frame matches, so the
 * file need not be sorted by frame. inject and act serve a frame before it runs, check after it
 * has run, and screenshots once it is drawn. Errors come back as texts, an empty one meaning
 * success. The virtual pad and the counts in shown_ carry over from frame to frame.
 */
#include "frontend/event_script.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/input/input.h"
#include "platform/scene/class_info.h"
#include "platform/scene/object.h"
#include "platform/scene/world.h"
#include "platform/time/clock.h"
#include "platform/ui/widgets.h"

namespace hl {

namespace {

// The argument count of each step; expect_text takes the rest of its line as one text.
const std::map<std::string, std::size_t>& arities() {
  // Built once, on the first call, and shared by the later ones. load refuses a step that is not
  // listed here, so a new kind of step needs an entry as well as a branch in the method that
  // carries it out. Because load enforces these counts, the other methods index args without
  // testing its size.
  static const std::map<std::string, std::size_t> a = {{"mouse_down", 2},
                                                       {"mouse_up", 2},
                                                       {"mouse_move", 2},
                                                       {"wheel", 1},
                                                       {"finger_down", 3},
                                                       {"finger_move", 3},
                                                       {"finger_up", 3},
                                                       {"key_down", 1},
                                                       {"key_up", 1},
                                                       {"pad_attach", 0},
                                                       {"pad_detach", 0},
                                                       {"pad_axis", 2},
                                                       {"pad_button", 2},
                                                       {"expect_throttle", 1},
                                                       {"expect_steer", 1},
                                                       {"expect_handbrake", 1},
                                                       {"expect_touches", 1},
                                                       {"expect_key", 2},
                                                       {"expect_text", 2},
                                                       {"expect_shown", 2},
                                                       {"expect_drawn", 2},
                                                       {"expect_pointer", 1},
                                                       {"expect_times_shown", 3},
                                                       {"pass", 1},
                                                       {"screenshot", 1},
                                                       {"call", 2},
                                                       {"time_scale", 1}};
  return a;
}

// Accepts a text only when the whole of it is a number: "12" leaves the stream at its end and
// passes, while "12px" stops at the p and fails. Use out only when the result is true, since a
// failed read may have changed it.
bool number(const std::string& s, double& out) {
  std::istringstream in(s);
  return static_cast<bool>(in >> out) && in.eof();
}

// Keeps failure texts short: 1 prints as "1", where std::to_string would give "1.000000".
std::string format(double v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

}  // namespace

// Releases a pad that the script attached and never detached. The handle and the index are tested
// apart because pad_attach can get an index and then fail to open it. SDL's joystick subsystem
// must still be running, so the script has to be destroyed before SDL is shut down.
EventScript::~EventScript() {
  if (pad_) SDL_JoystickClose(pad_);
  if (pad_index_ >= 0) SDL_JoystickDetachVirtual(pad_index_);
}

// Stops at the first bad line, so a misspelt step or a wrong argument count shows before any frame
// runs. Most argument values, such as an axis name or "yes", are judged only by inject, act or
// check when their frame comes.
std::string EventScript::load(const std::string& file) {
  file_ = file;
  std::ifstream in(file);
  if (!in) return "cannot read the event file " + file;
  std::string text;
  for (int line = 1; std::getline(in, text); ++line) {
    // Without a '#', find returns npos and substr keeps the whole line. The cut comes before any
    // parsing, so the text of an expect_text cannot contain a '#' either.
    text = text.substr(0, text.find('#'));
    std::istringstream words(text);
    std::string head;
    if (!(words >> head)) continue;
    Step step;
    step.line = line;
    auto where = [&] { return file + ":" + std::to_string(line) + ": "; };
    double frame = 0;
    std::string frame_text;
    // The frame number is read as a word and then parsed, so that trailing characters are caught:
    // "3x", "-1" and "2.5" are refused, while "1e2" is frame 100.
    if (head != "frame" || !(words >> frame_text) || !number(frame_text, frame) || frame < 0 ||
        frame != std::floor(frame))
      return where() + "a step starts with \"frame N\"";
    step.frame = static_cast<long>(frame);
    if (!(words >> step.what)) return where() + "the step names nothing to do";
    auto arity = arities().find(step.what);
    if (arity == arities().end()) return where() + "unknown step \"" + step.what + "\"";
    std::size_t single_words = step.what == "expect_text" ? 1 : arity->second;
    // The size is tested before the read, so no word is taken once the list is full and a surplus
    // one stays in the stream. For "frame 3 wheel 1 2", args holds "1" and extra below gets "2",
    // which refuses the line.
    for (std::string w; step.args.size() < single_words && words >> w;) step.args.push_back(w);
    if (step.what == "expect_text") {
      std::string rest;
      std::getline(words >> std::ws, rest);
      // Also drops the '\r' of a file with Windows line ends; spaces inside the text stay. When
      // the text is missing, find_last_not_of returns npos, npos + 1 wraps to 0 and erase(0)
      // leaves rest empty, so the step ends up with one argument of two and is refused.
      rest.erase(rest.find_last_not_of(" \t\r") + 1);
      if (!rest.empty()) step.args.push_back(rest);
    }
    std::string extra;
    if (step.args.size() != arity->second || words >> extra)
      return where() + "\"" + step.what + "\" takes " + std::to_string(arity->second) + " arguments";
    // The value of a pass is proved here because passed_seconds returns a plain number and could
    // not report an error.
    if (step.what == "pass") {
      double seconds = 0;
      if (!number(step.args[0], seconds) || seconds <= 0) return where() + "pass takes a number of seconds above 0";
    }
    // Registering the object at load makes check count its appearances from the first frame, not
    // from the frame of the expectation. The entry starts as not shown, so an object already up at
    // the first check counts as having come up once.
    if (step.what == "expect_times_shown") shown_[step.args[0]] = {false, 0};
    steps_.push_back(std::move(step));
  }
  return {};
}

// Several pass steps on one frame do not add up; the last in the file wins, so 2 followed by 3
// gives 3.
double EventScript::passed_seconds(long frame) const {
  double seconds = 0;
  for (const Step& s : steps_)
    if (s.frame == frame && s.what == "pass") number(s.args[0], seconds);
  return seconds;
}

// An empty script gives 0, the same as one whose steps are all on frame 0; empty() tells the two
// apart.
long EventScript::last_frame() const {
  long last = 0;
  for (const Step& s : steps_) last = std::max(last, s.frame);
  return last;
}

// Events enter the queue in file order, so a mouse_down written above a mouse_up of the same frame
// is seen first. After an error the events already pushed stay queued.
std::string EventScript::inject(long frame, SDL_Window* window) {
  // Starting from 1 keeps the finger divisions below defined even if the size is not filled in.
  int width = 1, height = 1;
  SDL_GetWindowSize(window, &width, &height);
  Uint32 window_id = SDL_GetWindowID(window);
  for (const Step& s : steps_) {
    // rfind with position 0 can match only at the start of the text, which makes it a prefix test.
    if (s.frame != frame || s.what.rfind("expect_", 0) == 0 || s.what == "screenshot" || s.what == "pass") continue;
    auto where = [&] { return file_ + ":" + std::to_string(s.line) + ": "; };
    std::vector<double> n;
    for (const std::string& a : s.args) {
      double v = 0;
      // n runs parallel to args, with NaN standing for a word that is not a number. In "pad_axis
      // leftx 8000", n is {NaN, 8000}, and numeric(1, 2) tests just the value.
      n.push_back(number(a, v) ? v : std::nan(""));
    }
    auto numeric = [&](std::size_t from, std::size_t to) {
      for (std::size_t i = from; i < to; ++i)
        if (std::isnan(n[i])) return false;
      return true;
    };
    SDL_Event e{};
    const std::string& w = s.what;
    if (w.rfind("mouse_", 0) == 0) {
      if (!numeric(0, 2)) return where() + "a mouse step takes two numbers";
      int x = static_cast<int>(n[0]), y = static_cast<int>(n[1]);
      if (w == "mouse_move") {
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = window_id;
        e.motion.x = x;
        e.motion.y = y;
      } else {
        e.type = w == "mouse_down" ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = window_id;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = w == "mouse_down" ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
      }
    } else if (w == "wheel") {
      if (!numeric(0, 1)) return where() + "a wheel step takes a number of notches";
      e.type = SDL_MOUSEWHEEL;
      e.wheel.windowID = window_id;
      e.wheel.y = static_cast<Sint32>(n[0]);
      e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    } else if (w.rfind("finger_", 0) == 0) {
      if (!numeric(0, 3)) return where() + "a finger step takes three numbers";
      e.type = w == "finger_down" ? SDL_FINGERDOWN : w == "finger_up" ? SDL_FINGERUP : SDL_FINGERMOTION;
      e.tfinger.windowID = window_id;
      e.tfinger.fingerId = static_cast<SDL_FingerID>(n[0]);
      // SDL expects touch positions as fractions of the window, unlike the pixels of mouse events:
      // 320 in a window 1280 wide becomes 0.25.
      e.tfinger.x = static_cast<float>(n[1] / width);
      e.tfinger.y = static_cast<float>(n[2] / height);
      e.tfinger.pressure = w == "finger_up" ? 0.0f : 1.0f;
    } else if (w == "key_down" || w == "key_up") {
      // load splits arguments at spaces, so an SDL key name of two words, such as "Left Shift",
      // cannot be used in a script.
      SDL_Keycode key = SDL_GetKeyFromName(s.args[0].c_str());
      if (key == SDLK_UNKNOWN) return where() + "unknown key \"" + s.args[0] + "\"";
      e.type = w == "key_down" ? SDL_KEYDOWN : SDL_KEYUP;
      e.key.windowID = window_id;
      e.key.state = w == "key_down" ? SDL_PRESSED : SDL_RELEASED;
      e.key.keysym.sym = key;
      // Derived from the key code through the current keyboard layout, so that readers of either
      // field see the same key.
      e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    } else if (w == "pad_attach") {
      if (pad_) return where() + "a pad is attached already";
      SDL_VirtualJoystickDesc desc{};
      desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
      desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
      // With as many axes and buttons as the controller enums have, the enum values found by
      // pad_axis and pad_button serve directly as indices on the virtual device.
      desc.naxes = SDL_CONTROLLER_AXIS_MAX;
      desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
      desc.name = "Haulage test pad";
      pad_index_ = SDL_JoystickAttachVirtualEx(&desc);
      if (pad_index_ < 0) return where() + "cannot attach a virtual pad: " + SDL_GetError();
      pad_ = SDL_JoystickOpen(pad_index_);
      if (!pad_) return where() + "cannot open the virtual pad: " + SDL_GetError();
      // Pad steps act on the device and leave e unfilled, so they must not reach the SDL_PushEvent
      // at the end of the loop.
      continue;
    } else if (w == "pad_detach") {
      if (!pad_) return where() + "no pad is attached";
      SDL_JoystickClose(pad_);
      SDL_JoystickDetachVirtual(pad_index_);
      // Resetting both members lets a later pad_attach succeed and keeps the destructor from
      // closing the pad a second time.
      pad_ = nullptr;
      pad_index_ = -1;
      continue;
    } else if (w == "pad_axis") {
      SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(s.args[0].c_str());
      if (!pad_ || axis == SDL_CONTROLLER_AXIS_INVALID || !numeric(1, 2))
        return where() + "pad_axis needs an attached pad, an axis name and a value";
      // The virtual pad reports the change as a real controller event on the next poll.
      SDL_JoystickSetVirtualAxis(pad_, axis, static_cast<Sint16>(std::clamp(n[1], -32768.0, 32767.0)));
      continue;
    } else if (w == "pad_button") {
      SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(s.args[0].c_str());
      if (!pad_ || button == SDL_CONTROLLER_BUTTON_INVALID || (s.args[1] != "down" && s.args[1] != "up"))
        return where() + "pad_button needs an attached pad, a button name and down or up";
      SDL_JoystickSetVirtualButton(pad_, button, s.args[1] == "down" ? SDL_PRESSED : SDL_RELEASED);
      continue;
    }
    // SDL returns 0 when an event filter drops the event, which is not treated as an error; only a
    // negative result is.
    if (SDL_PushEvent(&e) < 0) return where() + "cannot push the event: " + SDL_GetError();
  }
  return {};
}

// Steps take effect in file order, so a time_scale written above a call on the same frame is set
// before that call runs.
std::string EventScript::act(long frame, World& world, Clock& clock) const {
  for (const Step& s : steps_) {
    if (s.frame != frame) continue;
    std::string where = file_ + ":" + std::to_string(s.line) + ": ";
    if (s.what == "time_scale") {
      double scale = 0;
      if (!number(s.args[0], scale) || scale < 0) return where + "time_scale takes a number from 0";
      clock.set_scale(scale);
    }
    if (s.what == "call") {
      SceneObject* o = world.find_by_name(s.args[0]);
      const std::string& call = s.args[1];
      const std::size_t dot = call.find('.');
      // The first dot splits the text: "Lamp.Toggle" asks for class Lamp and its operation Toggle.
      // Without a dot cls stays null, and then op and c do too.
      const ClassInfo* cls = dot == std::string::npos ? nullptr : ClassRegistry::get().find(call.substr(0, dot));
      const OpInfo* op = cls ? cls->find_op(call.substr(dot + 1)) : nullptr;
      Component* c = o && cls ? o->find_component(*cls) : nullptr;
      // Tested before c because a found op proves that the text has a dot and a known class, which
      // the next message relies on when it cuts call at dot.
      if (!op || op->arg != ArgKind::None) return where + "call names no operation without an argument: " + call;
      if (!c) return where + "no object \"" + s.args[0] + "\" with a " + call.substr(0, dot);
      world.guarded(*c, op->name.c_str(), [&] { op->call(*c, Value{}); });
    }
  }
  return {};
}

// Must run on every frame, even one without checks, because it also keeps the counts in shown_ up
// to date.
std::string EventScript::check(long frame, const Input& input, const World& world) {
  // Counts changes from hidden to shown: an object up on frames 0 to 2, hidden on 3 and up again
  // on 4 has come up twice. This runs before the steps, so an expectation includes an appearance
  // on its own frame.
  for (auto& [name, seen] : shown_) {
    const SceneObject* o = world.find_by_name(name);
    bool shown = o && o->active_in_hierarchy();
    if (shown && !seen.first) ++seen.second;
    seen.first = shown;
  }
  for (const Step& s : steps_) {
    if (s.frame != frame || s.what.rfind("expect_", 0) != 0) continue;
    std::string where = file_ + ":" + std::to_string(s.line) + ": ";
    double want = 0;
    auto compare = [&](const char* what, double got) -> std::string {
      if (!number(s.args[0], want)) return where + s.what + " takes a number";
      // The tolerance absorbs rounding: for a wanted 0.5, 0.5004 passes and 0.502 fails.
      if (std::abs(got - want) > 1e-3) return where + "expected " + what + " " + format(want) + ", got " + format(got);
      return {};
    };
    std::string failure;
    if (s.what == "expect_throttle") failure = compare("throttle", input.throttle);
    if (s.what == "expect_steer") failure = compare("steer", input.steer);
    if (s.what == "expect_handbrake") failure = compare("handbrake", input.handbrake ? 1 : 0);
    if (s.what == "expect_touches") failure = compare("touches", input.touch_count());
    if (s.what == "expect_key") {
      bool held = input.key(s.args[0]);
      if (s.args[1] != "held" && s.args[1] != "released") return where + "expect_key takes held or released";
      if (held != (s.args[1] == "held"))
        failure = where + "expected \"" + s.args[0] + "\" " + s.args[1] + ", it is " + (held ? "held" : "released");
    }
    if (s.what == "expect_text") {
      const SceneObject* o = world.find_by_name(s.args[0]);
      const Text* t = o ? o->get<Text>() : nullptr;
      if (!t)
        failure = where + "no object \"" + s.args[0] + "\" with a Text";
      else if (t->text != s.args[1])
        failure =
            where + "expected the text of \"" + s.args[0] + "\" to be \"" + s.args[1] + "\", it is \"" + t->text + "\"";
    }
    if (s.what == "expect_pointer") {
      // Indexed by the numeric value of last_pointer, so the order here must match that enum, and
      // a new enumerator needs a name here.
      const char* names[] = {"none", "mouse", "touch"};
      const char* got = names[static_cast<int>(input.last_pointer)];
      if (s.args[0] != "none" && s.args[0] != "mouse" && s.args[0] != "touch")
        return where + "expect_pointer takes none, mouse or touch";
      if (s.args[0] != got) failure = where + "expected the " + s.args[0] + " as last pointer, got the " + got;
    }
    if (s.what == "expect_shown") {
      const SceneObject* o = world.find_by_name(s.args[0]);
      if (s.args[1] != "yes" && s.args[1] != "no") return where + "expect_shown takes yes or no";
      // A missing object fails even when "no" is expected, so a misspelt name cannot pass as
      // hidden.
      if (!o)
        failure = where + "no object \"" + s.args[0] + "\"";
      else if (o->active_in_hierarchy() != (s.args[1] == "yes"))
        failure = where + "expected \"" + s.args[0] + "\" " + (s.args[1] == "yes" ? "shown" : "hidden") + ", it is " +
                  (o->active_in_hierarchy() ? "shown" : "hidden");
    }
    if (s.what == "expect_drawn") {
      const SceneObject* o = world.find_by_name(s.args[0]);
      if (s.args[1] != "yes" && s.args[1] != "no") return where + "expect_drawn takes yes or no";
      // One enabled Image or Text is enough. An inactive object counts as not drawn whatever its
      // components say.
      bool drawn = false;
      if (o && o->active_in_hierarchy())
        for (auto& c : o->components())
          if ((component_cast<Image>(c.get()) || component_cast<Text>(c.get())) && c->enabled()) drawn = true;
      if (!o)
        failure = where + "no object \"" + s.args[0] + "\"";
      else if (drawn != (s.args[1] == "yes"))
        failure = where + "expected \"" + s.args[0] + "\" " + (s.args[1] == "yes" ? "drawn" : "not drawn") +
                  ", it is " + (drawn ? "drawn" : "not drawn");
    }
    if (s.what == "expect_times_shown") {
      double least = 0, most = 0;
      if (!number(s.args[1], least) || !number(s.args[2], most)) return where + "expect_times_shown takes two counts";
      // load made this entry, so the lookup adds nothing. Both bounds are inclusive, and equal
      // ones demand an exact count.
      int times = shown_[s.args[0]].second;
      if (times < least || times > most)
        failure = where + "expected \"" + s.args[0] + "\" to have come up " + s.args[1] + " to " + s.args[2] +
                  " times, it came up " + std::to_string(times);
    }
    if (!failure.empty()) return failure;
  }
  return {};
}

// Keeps file order, and a frame may name several files.
std::vector<std::string> EventScript::screenshots(long frame) const {
  std::vector<std::string> files;
  for (const Step& s : steps_)
    if (s.frame == frame && s.what == "screenshot") files.push_back(s.args[0]);
  return files;
}

}  // namespace hl

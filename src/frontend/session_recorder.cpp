/*
 * Writes a played session to a text script whose lines set up the stored keys and then replay
 * touches, key strokes, driving input and frame steps. Touches and keys queue up until
 * before_frame turns them into lines, and after_frame counts the frame just run. Runs of equal
 * frames are held back as one count, which is written before anything that must come after them.
 * So each frame needs its touches first, then before_frame, then after_frame, with finish after
 * the last.
 */
#include "frontend/session_recorder.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>

#include "app/app.h"
#include "platform/input/input.h"
#include "platform/scene/object.h"
#include "platform/store/store.h"
#include "platform/ui/widgets.h"

namespace hl {

namespace {

// A word as the script reads it: quoted with escapes when it holds blanks, quotes or '#'.
std::string word(const std::string& text) {
  // Empty text falls through to the quotes, since a bare empty word would vanish from the line.
  if (!text.empty() && text.find_first_of(" \t\"\\#") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

// Such a name would look the same as a child index in a reference path.
bool all_digits(const std::string& s) { return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos; }

}  // namespace

// When the file cannot be opened, out_ stays null and line() drops its text, so the other methods
// can still be called.
SessionRecorder::SessionRecorder(const std::string& file) {
  out_ = std::fopen(file.c_str(), "w");
  if (!out_) error_ = "cannot write '" + file + "': " + std::strerror(errno);
}

SessionRecorder::~SessionRecorder() {
  if (out_) std::fclose(out_);
}

// Gives the shortest decimal, without an exponent, that reads back as the same double: 0.05 gives
// "0.05" and 3.0 gives "3".
std::string SessionRecorder::exact(double value) {
  char text[64];
  auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
  if (ec != std::errc()) return "0";
  return std::string(text, end);
}

// Climbs from the object to its root, noting one step per level, then writes them in reverse after
// the root's name. A button that is the third child of Menu, with a sibling of the same name,
// becomes name:Canvas/Menu/2.
std::string SessionRecorder::reference(const SceneObject& object) {
  std::vector<std::string> steps;
  const SceneObject* o = &object;
  for (SceneObject* parent = o->parent().get(); parent; o = parent, parent = o->parent().get()) {
    int index = 0, same_name = 0;
    for (int i = 0; i < parent->child_count(); ++i) {
      const SceneObject* child = parent->child_ref(i).get();
      if (child == o) index = i;
      if (child && child->name() == o->name()) ++same_name;
    }
    // The count includes the object itself, so 1 means no sibling shares the name. A slash in a
    // name would split into two steps.
    const bool by_name = same_name == 1 && !all_digits(o->name()) && o->name().find('/') == std::string::npos;
    steps.push_back(by_name ? o->name() : std::to_string(index));
  }
  std::string ref = "name:" + o->name();
  for (auto it = steps.rbegin(); it != steps.rend(); ++it) ref += "/" + *it;
  return word(ref);
}

void SessionRecorder::line(const std::string& text) {
  if (!out_) return;
  std::fputs(text.c_str(), out_);
  std::fputc('\n', out_);
  // Line by line, so that a session that ends in a crash still leaves the script up to it.
  std::fflush(out_);
}

void SessionRecorder::begin(const AppOptions& o, const Store& store) {
  line("# A played session, recorded: replay it with haulage --headless --script FILE on a fresh save.");
  std::string options;
  if (!o.scene.empty()) options += " --scene " + o.scene;
  if (o.offline) options += " --offline";
  if (o.data_named) options += " --data " + o.data_dir.string();
  if (o.seed != 1) options += " --seed " + std::to_string(o.seed);
  if (!options.empty()) line("# options:" + options);
  for (const auto& [key, value] : store.int_values()) line("key set " + word(key) + " " + std::to_string(value));
  for (const auto& [key, value] : store.float_values()) {
    if (!std::isfinite(value)) {
      line("# key " + word(key) + " holds a value a script cannot write");
      continue;
    }
    std::string text = exact(value);
    // A decimal point makes it a float key again.
    if (text.find('.') == std::string::npos) text += ".0";
    line("key set " + word(key) + " " + text);
  }
}

void SessionRecorder::touched(UiLayer::Touch what, const Widget& widget) {
  const auto* slider = component_cast<Slider>(&widget);
  // The reference is made into text now, so the queue keeps no pointer to a widget that may be
  // moved or destroyed before it is written.
  pending_.push_back({what, reference(*widget.object()), slider ? slider->value() : 0.0f});
}

void SessionRecorder::key(const std::string& name, bool down) {
  // Here ref holds the whole script line, and the Press is only a filler: before_frame checks the
  // key flag first.
  pending_.push_back({UiLayer::Touch::Press, (down ? "keydown " : "keyup ") + word(name), 0.0f, true});
}

void SessionRecorder::before_frame(const Input& input) {
  // Frames counted so far ran before these touches, so their step line must come first.
  if (!pending_.empty()) flush_steps();
  for (std::size_t i = 0; i < pending_.size(); ++i) {
    Pending& p = pending_[i];
    // Emptied by an earlier press that already wrote this click.
    if (p.ref.empty()) continue;
    using Touch = UiLayer::Touch;
    if (p.key) {
      line(p.ref);
      continue;
    }
    switch (p.what) {
      case Touch::Press: {
        // Pressed and let go of over it within one frame: a click gives both, as the finger did.
        auto tap = std::find_if(pending_.begin() + static_cast<long>(i) + 1, pending_.end(), [&](const Pending& q) {
          return !q.key && q.ref == p.ref && (q.what == Touch::Release || q.what == Touch::Click);
        });
        // The first release or click after the press decides: Press then Click gives one click
        // line, Press then Release gives two lines.
        if (tap != pending_.end() && tap->what == Touch::Click) {
          line("click " + p.ref);
          tap->ref.clear();
        } else {
          line("press " + p.ref);
        }
        break;
      }
      case Touch::Release:
        line("release " + p.ref);
        break;
      case Touch::Click:
        // Pressed in an earlier frame: the click presses it again, which a button that only
        // acts on its click never shows.
        line("click " + p.ref);
        break;
      case Touch::Slide:
        line("slider " + p.ref + " " + exact(p.value));
        break;
    }
  }
  pending_.clear();
  // Compared with the input of the last frame run, so a held pedal writes a single drive line.
  if (input.throttle != throttle_ || input.steer != steer_) {
    flush_steps();
    line("drive " + exact(input.throttle) + " " + exact(input.steer));
  }
}

void SessionRecorder::after_frame(double real_dt, const Input& input) {
  if (real_dt != step_) flush_steps();
  step_ = real_dt;
  ++steps_;
  throttle_ = input.throttle;
  steer_ = input.steer;
}

// Three frames of 0.02 become "step 0.02 3", a single one "step 0.02". With nothing counted it
// writes nothing, so calling it twice does no harm.
void SessionRecorder::flush_steps() {
  if (steps_ > 0) line("step " + exact(step_) + (steps_ > 1 ? " " + std::to_string(steps_) : ""));
  steps_ = 0;
  step_ = -1.0;
}

// Must run before destruction, which closes the file without writing the counted steps. The
// stream's error flag is sticky, so a failed write earlier in the session is reported here too.
std::string SessionRecorder::finish() {
  flush_steps();
  if (out_ && (std::fflush(out_) != 0 || std::ferror(out_))) return "the recording could not be written whole";
  return {};
}

}  // namespace hl

/*
 * Looks up declared classes, fields, operations and console properties by name, and converts
 * between values and text. Each class's Registrar adds its table to the one registry during static
 * initialisation; lookups then scan the tables and return pointers into them, so the tables must
 * stay alive and unchanged. Field and operation lookups climb from a class to its bases, while
 * kinds and properties are searched across all classes.
 */
#include "platform/scene/class_info.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/scene/component.h"
#include "platform/scene/world.h"
#include "platform/time/scheduler.h"

namespace hl {

// The class's own fields are tried before its base's, so a derived field hides a base field of the
// same name.
const FieldInfo* ClassInfo::find_field(std::string_view n) const {
  for (const ClassInfo* c = this; c; c = c->base)
    for (const FieldInfo& f : c->fields)
      if (f.name == n) return &f;
  return nullptr;
}

const OpInfo* ClassInfo::find_op(std::string_view n) const {
  for (const ClassInfo* c = this; c; c = c->base)
    for (const OpInfo& o : c->ops)
      if (o.name == n) return &o;
  return nullptr;
}

bool ClassInfo::is_a(const ClassInfo& other) const {
  for (const ClassInfo* c = this; c; c = c->base)
    if (c == &other) return true;
  return false;
}

ClassRegistry& ClassRegistry::get() {
  // Built on the first call, so registrars in other source files can add classes whatever order
  // their static initialisers run in.
  static ClassRegistry registry;
  return registry;
}

void ClassRegistry::add(const ClassInfo* info) {
  if (find(info->name)) {
    std::fprintf(stderr, "fatal: class '%s' is declared twice\n", info->name.c_str());
    std::abort();
  }
  // The console finds a kind or a property by its word alone, so each has one class.
  if (!info->kind.empty() && find_kind(info->kind)) {
    std::fprintf(stderr, "fatal: console kind '%s' is declared twice\n", info->kind.c_str());
    std::abort();
  }
  // find_prop also matches by prefix: once animation.int. is registered, a later property
  // animation.int.Stage is refused as well.
  for (const PropInfo& p : info->props)
    if (find_prop(p.name).prop) {
      std::fprintf(stderr, "fatal: console property '%s' is declared twice\n", p.name.c_str());
      std::abort();
    }
  classes_.push_back(info);
}

const ClassInfo* ClassRegistry::find(std::string_view name) const {
  for (const ClassInfo* c : classes_)
    if (c->name == name) return c;
  return nullptr;
}

const ClassInfo* ClassRegistry::find_kind(std::string_view kind) const {
  for (const ClassInfo* c : classes_)
    if (!c->kind.empty() && c->kind == kind) return c;
  return nullptr;
}

FoundProp ClassRegistry::find_prop(std::string_view written) const {
  for (const ClassInfo* c : classes_)
    for (const PropInfo& p : c->props) {
      if (p.name == written) return {c, &p, {}};
      // For animation.int.Stage the declared name animation.int. matches as a prefix, and Stage
      // becomes the parameter.
      if (p.takes_parameter() && written.starts_with(p.name))
        return {c, &p, std::string(written.substr(p.name.size()))};
    }
  return {};
}

std::vector<std::string> ClassRegistry::kinds() const {
  std::vector<std::string> out;
  for (const ClassInfo* c : classes_)
    if (!c->kind.empty()) out.push_back(c->kind);
  // Classes are held in registration order, which is not fixed across source files; sorting keeps
  // the list stable.
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<std::string> ClassRegistry::prop_names() const {
  std::vector<std::string> out;
  for (const ClassInfo* c : classes_)
    for (const PropInfo& p : c->props) out.push_back(p.written());
  std::sort(out.begin(), out.end());
  return out;
}

std::string to_text(const Value& v) {
  if (auto* i = std::get_if<int>(&v)) return std::to_string(*i);
  if (auto* f = std::get_if<float>(&v)) return detail::format_float(*f);
  if (auto* s = std::get_if<std::string>(&v)) return *s;
  return {};
}

std::optional<int> as_int(const Value& v) {
  if (auto* i = std::get_if<int>(&v)) return *i;
  // Drops the fraction towards zero, so the float 2.9 gives 2, while the text 2.9 gives nothing
  // because parse_int must use up the whole string.
  if (auto* f = std::get_if<float>(&v)) return static_cast<int>(*f);
  if (auto* s = std::get_if<std::string>(&v)) return detail::parse_int(*s);
  return std::nullopt;
}

std::optional<float> as_float(const Value& v) {
  if (auto* i = std::get_if<int>(&v)) return static_cast<float>(*i);
  if (auto* f = std::get_if<float>(&v)) return *f;
  if (auto* s = std::get_if<std::string>(&v)) return detail::parse_float(*s);
  return std::nullopt;
}

namespace detail {

std::optional<int> parse_int(const std::string& s) {
  int v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size() || s.empty()) return std::nullopt;
  return v;
}

std::optional<float> parse_float(const std::string& s) {
  float v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // from_chars also reads inf and nan, which are refused here, as is anything left over: 1.5x
  // stops at the x.
  if (ec != std::errc() || p != s.data() + s.size() || s.empty() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::string format_float(float f) {
  char buf[32];
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, f);
  std::string s(buf, ec == std::errc() ? p : buf);
  // to_chars gives the shortest text that reads back as the same float, so 5 arrives without a
  // point and becomes 5.0. The n in the set catches inf and nan, which get no suffix.
  if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
  return s;
}

void start_task(Component& owner, Task&& task) { scheduler().start(owner, std::move(task)); }

bool receives(const Component& c) { return !c.scene_object().pending_destroy(); }

}  // namespace detail

}  // namespace hl

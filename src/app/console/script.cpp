/*
 * Turns the text of a script into typed commands without running any of them. parse_script cuts
 * the text into lines, tokenize cuts a line into words, read_command finds the row of kSyntax that
 * fits, and the parser in that row builds the Action from the remaining words. Ranges, argument
 * counts and the names of props, globals and events are checked on the way, so such mistakes come
 * out before the first command runs. Helpers throw LineError at the first problem and the public
 * functions turn it into a failed Parsed. Props and component kinds are looked up in
 * ClassRegistry, so its classes must be registered before a script is parsed.
 */
#include "app/console/script.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <span>
#include <system_error>

#include "platform/scene/class_info.h"

namespace hl::console {
namespace {

// Line parsing unwinds on the first problem; parse_line turns it into a message, so it never
// leaves this file.
struct LineError {
  std::string message;
};

// Marked noreturn, so functions that end in a failure need no return value after it.
[[noreturn]] void fail(std::string message) { throw LineError{std::move(message)}; }

// A piece of the script in quotes for a message; long texts are cut so a huge line stays readable.
std::string shown(std::string_view text) {
  // Counts characters of the source, before escaping, so the result can be longer than this.
  constexpr std::size_t kLongest = 48;
  std::string out = "'";
  for (std::size_t i = 0; i < text.size() && i < kLongest; ++i) {
    // As a signed char, a byte above 0x7f would be negative and look like a control character.
    // Taken as unsigned, the bytes of UTF-8 text pass through unchanged.
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7f) {
      // An escape such as \x1f takes 4 characters and the closing zero, so it fits.
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  if (text.size() > kLongest) out += "...";
  out += "'";
  return out;
}

// Counting '\r' as a blank lets files with Windows line ends parse, because lines are cut at '\n'
// alone.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
// Plain ranges instead of the cctype functions: the result does not depend on the locale, and a
// negative char is no problem.
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_identifier_start(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool is_identifier_char(char c) { return is_identifier_start(c) || is_digit(c); }

// End of the identifier starting at `from`; `from` itself when there is none.
std::size_t identifier_end(std::string_view text, std::size_t from) {
  if (from >= text.size() || !is_identifier_start(text[from])) return from;
  std::size_t end = from + 1;
  while (end < text.size() && is_identifier_char(text[end])) ++end;
  return end;
}

bool is_identifier(std::string_view text) { return !text.empty() && identifier_end(text, 0) == text.size(); }

// An optional sign, digits and at most one point, with at least one digit. "-.5" and "5." pass;
// "1e5", "1.2.3" and "." do not, so they are read as words.
bool looks_numeric(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  bool digits = false;
  bool point = false;
  for (; i < text.size(); ++i) {
    if (is_digit(text[i])) {
      digits = true;
    } else if (text[i] == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digits;
}

// Empty parts are kept: "1,,2" gives three parts and an empty text gives one. The parts are views,
// so the text must outlive them.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

std::string join(std::span<const std::string_view> words, std::string_view separator) {
  std::string out;
  for (const auto word : words) {
    if (!out.empty()) out += separator;
    out += word;
  }
  return out;
}
std::string join(const std::vector<std::string>& words, std::string_view separator) {
  // The temporary vector of views lives until the inner join has returned, which is long enough
  // because that returns a string of its own.
  return join(std::vector<std::string_view>(words.begin(), words.end()), separator);
}

// Nothing for an empty text, a sign or a value past INT_MAX. The digit test is needed because
// from_chars would accept "-1".
std::optional<int> read_index(std::string_view digits) {
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), is_digit)) return std::nullopt;
  int value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

[[noreturn]] void malformed(std::string_view text, std::string_view why) {
  fail("malformed reference " + shown(text) + ": " + std::string(why));
}

// Reads the head of the reference, then its path, with `at` marking how far it has come.
// `Shop.items[2]/0/Buy` gives the class Shop, the field items, the index 2, then a step by index 0
// and a step by the name Buy. The whole text is kept in the result for later messages.
Ref read_ref(std::string_view text) {
  const auto bad = [text](std::string_view why) { malformed(text, why); };
  if (text.empty()) fail("empty reference");
  Ref ref;
  ref.text = text;
  std::size_t at = 0;
  const bool tag = text.starts_with("tag:");
  if (tag || text.starts_with("name:")) {
    ref.kind = tag ? Ref::Kind::Tag : Ref::Kind::Name;
    const std::size_t start = tag ? 4 : 5;
    // A tag or name runs up to the first '/', so it may hold blanks, dots and brackets. In
    // "tag:Player/Body" the search starts at 4 and stops at 10, leaving "Player"; without a slash,
    // min turns "not found" into the end of the text.
    at = std::min(text.find('/', start), text.size());
    ref.tag_or_name = text.substr(start, at - start);
    if (ref.tag_or_name.empty()) bad(tag ? "empty tag" : "empty name");
  } else {
    at = identifier_end(text, 0);
    if (at == 0) bad("a class name, tag:NAME or name:NAME expected");
    ref.class_name = text.substr(0, at);
    // Caught apart from other stray characters, because an index straight after the class is an
    // easy slip and deserves its own hint.
    if (at < text.size() && text[at] == '[') bad("an index follows a field: Class.field[i]");
    if (at < text.size() && text[at] == '.') {
      const std::size_t end = identifier_end(text, at + 1);
      if (end == at + 1) bad("a field name expected after '.'");
      ref.field = text.substr(at + 1, end - at - 1);
      at = end;
      if (at < text.size() && text[at] == '[') {
        const std::size_t close = text.find(']', at);
        if (close == std::string_view::npos) bad("missing ']'");
        // Empty brackets, a sign and a number too large all come back without a value and share
        // the message below.
        ref.index = read_index(text.substr(at + 1, close - at - 1));
        if (!ref.index) bad("an index from 0 to " + std::to_string(INT_MAX) + " expected");
        at = close + 1;
      }
    }
    if (at < text.size() && text[at] == '.') bad("a reference names one field only");
    // After this check `at` stands at the end or on a '/', which the path loop relies on when it
    // starts reading at at + 1.
    if (at < text.size() && text[at] != '/') bad("unexpected " + shown(text.substr(at)));
  }
  while (at < text.size()) {
    const std::size_t next = std::min(text.find('/', at + 1), text.size());
    const std::string_view step = text.substr(at + 1, next - at - 1);
    // Catches a doubled slash and a slash at the very end.
    if (step.empty()) bad("empty path step");
    RefStep parsed;
    // Digits alone always mean a position, so a child whose own name is made of digits cannot be
    // reached by that name.
    if (std::all_of(step.begin(), step.end(), is_digit)) {
      const auto index = read_index(step);
      if (!index) bad("child index out of range");
      parsed.by_index = true;
      parsed.index = *index;
    } else {
      parsed.name = step;
    }
    ref.path.push_back(std::move(parsed));
    at = next;
  }
  return ref;
}

// Uses the grammar of object references, then accepts only the part that names a value: a class
// and a field, perhaps with an index. Tags, names and paths are refused.
ValueRef read_value_ref(std::string_view text) {
  Ref ref = read_ref(text);
  if (ref.kind != Ref::Kind::Component || ref.field.empty() || !ref.path.empty())
    fail("malformed field reference " + shown(text) + ": Class.field or Class.field[i] expected");
  return ValueRef{std::move(ref.class_name), std::move(ref.field), ref.index, std::move(ref.text)};
}

// The arguments of one command, and how to complain about them.
struct Args {
  std::string_view command;  // "wait", "expect position"
  // The full form of the command, shown when the number of arguments is wrong.
  std::string_view usage;
  // The arguments alone: the words of the command are already cut off, so index 0 is the first
  // argument. This is a view, and the tokens must outlive it.
  std::span<const Token> words;

  std::size_t size() const { return words.size(); }
  const Token& operator[](std::size_t i) const { return words[i]; }

  // To be called before any word is read, since operator[] does not check its index.
  void need(std::size_t least, std::size_t most) const {
    if (size() < least || size() > most) error("wrong number of arguments; usage: " + std::string(usage));
  }
  [[noreturn]] void error(std::string_view what) const { fail(std::string(command) + ": " + std::string(what)); }

  // Goes through the public parse_ref, so that a problem is thrown again with the command's name
  // in front.
  Ref ref(std::size_t i) const {
    auto parsed = parse_ref(words[i].text);
    if (!parsed) error(parsed.error());
    return std::move(parsed.value());
  }
  ValueRef value_ref(std::size_t i) const {
    auto parsed = parse_value_ref(words[i].text);
    if (!parsed) error(parsed.error());
    return std::move(parsed.value());
  }

  std::string name(std::size_t i, std::string_view what) const {
    // Only quoted text can be empty here, since a bare word has at least one character.
    if (words[i].text.empty()) error("empty " + std::string(what));
    return words[i].text;
  }

  // Quoted text is text, even when it reads as a number.
  Number number(std::size_t i) const {
    if (words[i].quoted) error(shown(words[i].text) + " is quoted text, not a number");
    auto parsed = parse_number(words[i].text);
    if (!parsed) error(parsed.error());
    return parsed.value();
  }

  // Both ends belong to the range. The message quotes the word as it was written, not the number
  // read from it.
  double number_between(std::size_t i, std::string_view what, double low, double high) const {
    const Number n = number(i);
    if (n.value < low || n.value > high) {
      char range[64];
      std::snprintf(range, sizeof range, " must be from %g to %g, not ", low, high);
      error(std::string(what) + range + shown(words[i].text));
    }
    return n.value;
  }

  int integer(std::size_t i) const {
    const Number n = number(i);
    // The way it is written counts, not the value: 5.0 is refused as well as 5.5.
    if (n.is_float) error(shown(words[i].text) + " is not a whole number");
    return static_cast<int>(n.value);
  }

  // One of the words of `choices`, given as "a|b|c"; returns its position.
  std::size_t choice(std::size_t i, std::string_view choices) const {
    // Letter case matters. Callers use the position as a value or an array index, so the order of
    // the words in `choices` carries meaning.
    const auto options = split(choices, '|');
    for (std::size_t k = 0; k < options.size(); ++k)
      if (words[i].text == options[k]) return k;
    error(shown(words[i].text) + " is not one of " + join(options, ", "));
  }

  // "false" stands first, so position 1 is true.
  bool flag(std::size_t i) const { return choice(i, "false|true") == 1; }

  // Works out what a word can be compared as: quoted text stays text, a numeric word gets a
  // number, and a list such as 1,2.5,3 gets components. The text is filled in every case, so a
  // word that is neither still has something to compare.
  Value value(std::size_t i) const {
    const Token& word = words[i];
    Value v;
    v.text = word.text;
    v.quoted = word.quoted;
    if (word.quoted) return v;
    if (looks_numeric(word.text)) {
      v.number = number(i);
    } else if (word.text.find(',') != std::string::npos) {
      for (const auto part : split(word.text, ',')) {
        const auto n = parse_number(part);
        if (!n) {
          // One part that is no number makes the whole word plain text: for "1,2,x" the two
          // numbers already read are dropped again.
          v.components.clear();
          break;
        }
        v.components.push_back(n.value().value);
      }
    }
    return v;
  }

  Value number_value(std::size_t i) const {
    // Called for its error alone; value would let a word or quoted text through.
    number(i);
    return value(i);
  }
};

Action parse_wait(const Args& a) {
  a.need(1, 1);
  return Wait{a.number_between(0, "SECONDS", 0.0, kMaxWaitSeconds)};
}

Action parse_frames(const Args& a) {
  a.need(1, 1);
  const int count = a.integer(0);
  // Zero is allowed and runs no frame.
  if (count < 0 || count > kMaxFrames)
    a.error("N must be from 0 to " + std::to_string(kMaxFrames) + ", not " + shown(a[0].text));
  return Frames{count};
}

Action parse_step(const Args& a) {
  a.need(1, 2);
  const double seconds = a.number_between(0, "SECONDS", 0.0, kMaxStepSeconds);
  // Without N a single frame is run.
  const int count = a.size() > 1 ? a.integer(1) : 1;
  if (count < 0 || count > kMaxFrames)
    a.error("N must be from 0 to " + std::to_string(kMaxFrames) + ", not " + shown(a[1].text));
  return Step{seconds, count};
}

Action parse_load(const Args& a) {
  a.need(1, 1);
  return Load{a.name(0, "scene name")};
}

// The commands whose one argument is a reference.
template <class Command>
Action parse_ref_only(const Args& a) {
  a.need(1, 1);
  return Command{a.ref(0)};
}

// Splits at the first dot and wants an identifier on both sides. "Menu.Open" passes; "Menu.a.Open"
// fails because a dot is left in the second half, and "3.5" because a digit cannot start a name.
std::optional<std::pair<std::string, std::string>> split_method(const Token& word) {
  if (word.quoted) return std::nullopt;
  const std::size_t dot = word.text.find('.');
  if (dot == std::string::npos) return std::nullopt;
  std::string class_name = word.text.substr(0, dot);
  std::string method = word.text.substr(dot + 1);
  if (!is_identifier(class_name) || !is_identifier(method)) return std::nullopt;
  return std::pair{std::move(class_name), std::move(method)};
}

Action parse_call(const Args& a) {
  a.need(1, 3);
  Call call;
  // Fills in both names from the word at i, or ends the parse when it is not Class.Method.
  const auto method_at = [&](std::size_t i) {
    auto method = split_method(a[i]);
    if (!method) a.error(shown(a[i].text) + " is not Class.Method");
    call.class_name = std::move(method->first);
    call.method = std::move(method->second);
  };
  // Two words can mean a target and a method, or a method and an argument. If the second reads as
  // Class.Method, the first is the target. An argument that itself looks like a.b must therefore
  // be quoted, as split_method refuses quoted words.
  const bool target_first = a.size() == 3 || (a.size() == 2 && split_method(a[1]));
  if (target_first) {
    call.target = a.ref(0);
    method_at(1);
    if (a.size() == 3) call.argument = a.value(2);
  } else {
    method_at(0);
    if (a.size() == 2) call.argument = a.value(1);
  }
  return call;
}

Action parse_slider(const Args& a) {
  a.need(2, 2);
  return Slider{a.ref(0), a.number(1).value};
}

Action parse_drive(const Args& a) {
  a.need(2, 2);
  return Drive{a.number_between(0, "THROTTLE", -1.0, 1.0), a.number_between(1, "STEER", -1.0, 1.0)};
}

template <class Command>
Action parse_key(const Args& a) {
  a.need(1, 1);
  std::string key = a.name(0, "key name");
  // Key names are kept in lower case, so `keydown Up` and `keydown up` are the same. The lambda
  // takes an unsigned char because tolower is not defined for negative values other than EOF.
  std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
  return Command{std::move(key)};
}

// Slower than walking pace or faster than any truck is a typo.
constexpr double kSlowestFollow = 1.0;
constexpr double kFastestFollow = 200.0;

// A reaction slower than this is no driver's.
constexpr double kSlowestReaction = 2.0;

// The optional words are read from left to right, with `next` at the first one not used yet.
// `follow R keys 0.3` leaves the speed at 30, switches keys on and sets the lag to 0.3; `follow R
// 50` sets the speed alone.
Action parse_follow(const Args& a) {
  a.need(1, 4);
  Follow follow{a.ref(0), 30.0};
  std::size_t next = 1;
  // A second word that is not the bare word `keys` must be a speed. In quotes, "keys" is text and
  // fails as a number.
  if (a.size() > next && !(a[next].text == "keys" && !a[next].quoted))
    follow.kmh = a.number_between(next++, "KMH", kSlowestFollow, kFastestFollow);
  if (a.size() > next) {
    if (a[next].text != "keys" || a[next].quoted) a.error("expected 'keys' or nothing, not " + shown(a[next].text));
    follow.keys = true;
    ++next;
    if (a.size() > next) follow.lag = a.number_between(next++, "LAG", 0.0, kSlowestReaction);
  }
  // Catches words left over within the limit of four: in `follow R keys 0.3 5` the 5 has no place.
  if (a.size() > next) a.error("wrong number of arguments; usage: " + std::string(a.usage));
  return follow;
}

Action parse_place(const Args& a) {
  // The form with `at` is tried first, and only with three words and `at` unquoted. Anything else
  // must fit the coordinate form, whose usage text shows both.
  if (a.size() == 3 && a[1].text == "at" && !a[1].quoted) return PlaceAt{a.ref(0), a.ref(2)};
  a.need(4, 5);
  PlaceAtPosition place{a.ref(0), a.number(1).value, a.number(2).value, a.number(3).value, {}};
  // Left empty without the fifth word, which tells the runner to keep the object's rotation.
  if (a.size() == 5) place.yaw = a.number(4).value;
  return place;
}

Action parse_online(const Args& a) {
  a.need(1, 1);
  return Online{a.choice(0, "off|on") == 1};
}

Action parse_ads_rewarded(const Args& a) {
  a.need(1, 1);
  // Indexed by the position choice returns, so the order here must match the order of the words
  // below.
  constexpr RewardedOutcome kOutcomes[] = {RewardedOutcome::Complete, RewardedOutcome::Fail,
                                           RewardedOutcome::Unconfigured};
  return AdsRewarded{kOutcomes[a.choice(0, "complete|fail|unconfigured")]};
}

Action parse_ads_interstitial(const Args& a) {
  a.need(1, 1);
  // "notready" stands first, so that position 1 means ready.
  return AdsInterstitial{a.choice(0, "notready|ready") == 1};
}

Action parse_key_set(const Args& a) {
  a.need(2, 2);
  // The number keeps whether it was written as a float, and set_key in the runner picks the type
  // in the store by that.
  return KeySet{a.name(0, "key name"), a.number(1)};
}

Action parse_key_delete(const Args& a) {
  a.need(1, 1);
  return KeyDelete{a.name(0, "key name")};
}

Action parse_set_field(const Args& a) {
  a.need(2, 2);
  // Any value is accepted here; whether the field can hold it shows when the command runs.
  return SetField{a.value_ref(0), a.value(1)};
}

Action parse_set_active(const Args& a) {
  a.need(2, 2);
  return SetActive{a.ref(0), a.flag(1)};
}

Action parse_mark(const Args& a) {
  a.need(0, 0);
  return Mark{};
}

Action parse_quit(const Args& a) {
  a.need(0, 0);
  return Quit{};
}

Action parse_screenshot(const Args& a) {
  a.need(1, 1);
  return Screenshot{a.name(0, "file name")};
}

// What a value must look like where the contract says.
using ValueShape = PropShape;
// These shapes must stay above kGlobals, which copies them while it is initialised: objects in one
// file are initialised in the order they are defined.
const ValueShape kAny = PropShape::any();
const ValueShape kNumber = PropShape::number();
const ValueShape kInteger = PropShape::integer();
ValueShape one_of(std::string_view words) { return PropShape::one_of(std::string(words)); }

struct GlobalInfo {
  std::string_view name;
  Global global;
  ValueShape shape;
};

// The shapes must agree with the texts the runner's global() gives. If a switch listed other words
// than on and off there, no expectation on it could match.
const GlobalInfo kGlobals[] = {
    {"timescale", Global::TimeScale, kNumber},    {"mastervolume", Global::MasterVolume, kNumber},
    {"quality", Global::Quality, kAny},           {"controltype", Global::ControlType, one_of("touch|wheel|tilt")},
    {"targetfps", Global::TargetFps, kInteger},   {"vsync", Global::VSync, kAny},
    {"online", Global::Online, one_of("on|off")}, {"logging", Global::Logging, one_of("on|off")},
};

template <class Infos>
std::string names_of(const Infos& infos) {
  std::vector<std::string_view> names;
  for (const auto& info : infos) names.push_back(info.name);
  return join(names, ", ");
}

// Checks a value against the shape its property or global calls for. The calls to number, integer
// and choice are made for their errors alone; the result comes from value in every case.
Value shaped_value(const Args& a, std::size_t i, const ValueShape& shape) {
  if (shape.kind == ValueShape::Number) a.number(i);
  if (shape.kind == ValueShape::Integer) a.integer(i);
  if (shape.kind == ValueShape::Words) a.choice(i, shape.words);
  Value v = a.value(i);
  // With a count of 3, "1,2,3" passes and "1,2" does not. Quoted text has no components, so it is
  // refused here too.
  if (shape.kind == ValueShape::Numbers && v.components.size() != shape.count)
    a.error(shown(a[i].text) + " is not " + std::to_string(shape.count) + " comma-separated numbers");
  return v;
}

// The properties are the ones the class tables declare.
std::pair<Prop, ValueShape> read_prop(const Args& a, std::size_t i) {
  const std::string& name = a[i].text;
  const ClassRegistry& classes = ClassRegistry::get();
  FoundProp found = classes.find_prop(name);
  if (!found.prop) a.error("unknown prop " + shown(name) + "; one of " + join(classes.prop_names(), ", "));
  const PropInfo& info = *found.prop;
  // A name that takes a parameter ends in the character that separates the two, which the message
  // leaves off.
  if (info.takes_parameter() && found.parameter.empty())
    a.error(info.name.substr(0, info.name.size() - 1) + " needs a parameter name: " + info.written());
  // Name and parameter are handed on apart, and the shape tells the caller which values and
  // comparisons make sense.
  return {Prop{info.name, found.parameter}, info.shape};
}

Action parse_print_key(const Args& a) {
  a.need(1, 1);
  return PrintKey{a.name(0, "key name")};
}

Action parse_print_field(const Args& a) {
  a.need(1, 1);
  return PrintField{a.value_ref(0)};
}

Action parse_print_prop(const Args& a) {
  a.need(2, 2);
  // Printing compares nothing, so the shape is dropped.
  return PrintProp{a.ref(0), read_prop(a, 1).first};
}

Action parse_expect_active(const Args& a) {
  a.need(2, 2);
  return ExpectActive{a.ref(0), a.flag(1)};
}

// Kind words are lower-case; behaviour classes are PascalCase, or one of the declared classes
// whose names start in lower case ("fade", "runn"). Any other lower-case word is a typo.
Action parse_expect_enabled(const Args& a) {
  a.need(3, 3);
  ExpectEnabled expect{a.ref(0), {}, {}, false};
  const std::string& kind = a[1].text;
  const ClassRegistry& classes = ClassRegistry::get();
  const bool pascal = !kind.empty() && kind[0] >= 'A' && kind[0] <= 'Z';
  // A component kind wins over a class of the same name. A capitalised word passes even if no such
  // class is registered; the runner then reports it when the line is reached. Either `behaviour`
  // or `kind` is filled, and the runner relies on that.
  if (is_identifier(kind) && !classes.find_kind(kind) && (pascal || classes.find(kind))) {
    expect.behaviour = kind;
  } else {
    if (!classes.find_kind(kind))
      a.error("unknown component kind " + shown(kind) + "; a behaviour class or one of " + join(classes.kinds(), ", "));
    expect.kind = kind;
  }
  expect.enabled = a.flag(2);
  return expect;
}

Action parse_expect_interactable(const Args& a) {
  a.need(2, 2);
  return ExpectInteractable{a.ref(0), a.flag(1)};
}

Action parse_expect_text(const Args& a) {
  a.need(2, 2);
  // Taken as written, so a single bare word works without quotes.
  return ExpectText{a.ref(0), a[1].text};
}

// Equality has no sign of its own: leaving the comparison out means equal.
constexpr std::pair<std::string_view, Compare> kComparisons[] = {{"<", Compare::Less},
                                                                 {"<=", Compare::LessEqual},
                                                                 {">", Compare::Greater},
                                                                 {">=", Compare::GreaterEqual},
                                                                 {"!=", Compare::NotEqual}};

std::optional<Compare> comparison(const Token& word) {
  // In quotes a "<" is a value to compare with, not a comparison.
  if (word.quoted) return std::nullopt;
  for (const auto& [text, compare] : kComparisons)
    if (word.text == text) return compare;
  return std::nullopt;
}

bool is_ordering(Compare c) { return c != Compare::Equal && c != Compare::NotEqual; }

// The value at i, a number when the comparison orders.
Value compared_value(const Args& a, std::size_t i, Compare compare) {
  // Callers pass an ordering only when its sign stands right before the value, so a[i - 1] is that
  // sign.
  if (is_ordering(compare) && (a[i].quoted || !looks_numeric(a[i].text)))
    a.error(shown(a[i].text) + " is not a number; " + shown(a[i - 1].text) + " compares numbers");
  return a.value(i);
}

Action parse_expect_key(const Args& a) {
  a.need(2, 3);
  ExpectKey expect{a.name(0, "key name"), {}, Compare::Equal};
  if (a.size() == 3) {
    const auto compare = comparison(a[1]);
    if (!compare) a.error(shown(a[1].text) + " is not a comparison; one of <, <=, >, >=, !=");
    expect.compare = *compare;
  }
  // The value is the last word in both forms, index 1 without a comparison and 2 with one. It must
  // be a number because the store is read as numbers only.
  expect.value = a.number_value(a.size() - 1);
  return expect;
}

// expect field VALUEREF [OP] VALUE [TOL]: a comparison is a word of its own before the value.
Action parse_expect_field(const Args& a) {
  a.need(2, 4);
  ExpectField expect{a.value_ref(0), {}, Compare::Equal, std::nullopt};
  std::size_t at = 1;
  // `expect field C.f <` has the right number of words but nothing to compare with. Without this
  // check the sign itself would be taken as the value.
  if (comparison(a[1]) && a.size() == 2) a.error("a value must follow " + shown(a[1].text));
  // The comparison moves the value one word on. `C.f >= 5 0.1` has its value at 2 and its
  // tolerance at 3; `C.f 5 0.1` has them at 1 and 2.
  if (const auto compare = comparison(a[1]); compare && a.size() > 2) {
    expect.compare = *compare;
    ++at;
  } else if (a.size() == 4) {
    // Four words have room for a comparison, a value and a tolerance only, so the second must be a
    // comparison.
    a.error(shown(a[1].text) + " is not a comparison; one of <, <=, >, >=, !=");
  }
  expect.value = compared_value(a, at, expect.compare);
  if (at + 1 < a.size()) {
    // Called for its error: a tolerance makes no sense next to a text or a list.
    a.number(at);
    expect.tolerance = a.number(at + 1).value;
    if (*expect.tolerance < 0.0) a.error("TOL must not be negative, not " + shown(a[at + 1].text));
  }
  return expect;
}

Action parse_expect_scene(const Args& a) {
  a.need(1, 1);
  return ExpectScene{a.name(0, "scene name")};
}

Action parse_expect_global(const Args& a) {
  a.need(2, 2);
  for (const GlobalInfo& info : kGlobals) {
    if (info.name == a[0].text) return ExpectGlobal{info.global, shaped_value(a, 1, info.shape)};
  }
  a.error("unknown global " + shown(a[0].text) + "; one of " + names_of(kGlobals));
}

Action parse_expect_position(const Args& a) {
  a.need(4, 5);
  ExpectPosition expect{a.ref(0), a.number(1).value, a.number(2).value, a.number(3).value, 0.01};
  if (a.size() == 5) expect.tolerance = a.number(4).value;
  // The default is positive, so a negative tolerance can only come from a fifth word and a[4]
  // exists.
  if (expect.tolerance < 0.0) a.error("TOL must not be negative, not " + shown(a[4].text));
  return expect;
}

Action parse_expect_kinematic(const Args& a) {
  a.need(2, 2);
  return ExpectKinematic{a.ref(0), a.flag(1)};
}

Action parse_expect_following(const Args& a) {
  a.need(1, 1);
  return ExpectFollowing{a.flag(0)};
}

Action parse_expect_playing(const Args& a) {
  a.need(2, 2);
  return ExpectPlaying{a.ref(0), a.flag(1)};
}

Action parse_expect_prop(const Args& a) {
  a.need(3, 4);
  Ref target = a.ref(0);
  auto [prop, shape] = read_prop(a, 1);
  Compare compare = Compare::Equal;
  if (a.size() == 4) {
    const auto c = comparison(a[2]);
    if (!c) a.error(shown(a[2].text) + " is not a comparison; one of <, <=, >, >=, !=");
    // Applies to every comparison, != included: a property with words or a list can be tested for
    // equality only.
    if (shape.kind != ValueShape::Number && shape.kind != ValueShape::Integer)
      a.error(shown(a[1].text) + " is not a number to compare with " + shown(a[2].text));
    compare = *c;
  }
  // The value is the last word, with or without a comparison before it.
  return ExpectProp{std::move(target), std::move(prop), shaped_value(a, a.size() - 1, shape), compare};
}

struct EventInfo {
  std::string_view kind;
  std::size_t args;  // at most
};

// The event kinds a script may ask for, with the most arguments each can be given. A kind missing
// here is refused as unknown, even if the engine records it, so a new kind of event needs a row.
constexpr EventInfo kEvents[] = {
    {"scene.open", 1},
    {"key.write", 2},
    {"ad.hide_banners", 0},
    {"ad.show_banner", 1},
    {"ad.show_interstitial", 0},
    {"ad.show_rewarded", 0},
    {"ad.reward", 0},
    {"ad.reward_failed", 0},
    {"analytics.log", 3},
    {"web.open", 1},
    {"app.quit", 0},
    {"log", 1},
    {"console", 2},
};

std::pair<std::string, std::vector<std::string>> read_event(const Args& a) {
  // Must come before a[0] is read: the event commands do not call need.
  if (a.size() == 0) a.error("wrong number of arguments; usage: " + std::string(a.usage));
  for (const EventInfo& info : kEvents) {
    if (info.kind != a[0].text) continue;
    // Fewer arguments than recorded are fine, because the runner compares just the leading ones:
    // `expect event key.write` matches a write to any key.
    if (a.size() - 1 > info.args)
      a.error(std::string(info.kind) + " records " + std::to_string(info.args) +
              (info.args == 1 ? " argument" : " arguments") + ", not " + std::to_string(a.size() - 1));
    std::vector<std::string> args;
    // Quotes make no difference here, as arguments are compared as text: 5 does not match a
    // recorded 5.0.
    for (std::size_t i = 1; i < a.size(); ++i) args.push_back(a[i].text);
    return {a[0].text, std::move(args)};
  }
  std::vector<std::string_view> kinds;
  for (const EventInfo& info : kEvents) kinds.push_back(info.kind);
  a.error("unknown event kind " + shown(a[0].text) + "; one of " + join(kinds, ", "));
}

Action parse_expect_event(const Args& a) {
  auto [kind, args] = read_event(a);
  return ExpectEvent{std::move(kind), std::move(args)};
}

Action parse_expect_no_event(const Args& a) {
  auto [kind, args] = read_event(a);
  return ExpectNoEvent{std::move(kind), std::move(args)};
}

// expect count KIND N [ARG...]: the count stands between the kind and its arguments.
Action parse_expect_count(const Args& a) {
  if (a.size() < 2) a.error("wrong number of arguments; usage: " + std::string(a.usage));
  const int count = a.integer(1);
  if (count < 0) a.error("N must not be negative, not " + shown(a[1].text));
  // Rebuilds the words without the count, so that read_event can be shared: `log 2 hello` becomes
  // `log hello`. It copies what it keeps, so the view of `rest` is not used after the call.
  std::vector<Token> rest{a[0]};
  rest.insert(rest.end(), a.words.begin() + 2, a.words.end());
  auto [kind, args] = read_event(Args{a.command, a.usage, rest});
  return ExpectCount{std::move(kind), count, std::move(args)};
}

Action parse_expect_rotation(const Args& a) {
  a.need(2, 3);
  // Half a degree unless the script says otherwise. The yaw needs no range, since the runner
  // compares around the circle and takes -90 and 270 as the same.
  ExpectRotation expect{a.ref(0), a.number(1).value, 0.5};
  if (a.size() == 3) expect.tolerance = a.number(2).value;
  if (expect.tolerance < 0.0) a.error("TOL must not be negative, not " + shown(a[2].text));
  return expect;
}

struct Syntax {
  std::string_view word;
  std::string_view sub;  // second word of grouped commands
  // Has to begin with the word and the second word, one blank between them, as read_command cuts
  // the command's name out of it.
  std::string_view usage;
  // Gets the arguments without the command words and throws LineError when they do not fit.
  Action (*parse)(const Args&);
};

// A word with an empty second word is taken as soon as it is met, so the same word must not also
// head a group. Rows of one group need not be neighbours, and their order here is the order in
// which messages list them.
constexpr Syntax kSyntax[] = {
    {"wait", "", "wait SECONDS", parse_wait},
    {"frames", "", "frames N", parse_frames},
    {"step", "", "step SECONDS [N]", parse_step},
    {"load", "", "load SCENE", parse_load},
    {"click", "", "click REF", parse_ref_only<Click>},
    {"press", "", "press REF", parse_ref_only<Press>},
    {"release", "", "release REF", parse_ref_only<Release>},
    {"call", "", "call [REF] Class.Method [ARG]", parse_call},
    {"slider", "", "slider REF VALUE", parse_slider},
    {"drive", "", "drive THROTTLE STEER", parse_drive},
    {"keydown", "", "keydown KEY", parse_key<KeyDown>},
    {"keyup", "", "keyup KEY", parse_key<KeyUp>},
    {"follow", "", "follow REF [KMH] [keys [LAG]]", parse_follow},
    {"place", "", "place REF at REF2 | place REF X Y Z [YAW]", parse_place},
    {"online", "", "online on|off", parse_online},
    {"ads", "rewarded", "ads rewarded complete|fail|unconfigured", parse_ads_rewarded},
    {"ads", "interstitial", "ads interstitial ready|notready", parse_ads_interstitial},
    {"key", "set", "key set NAME VALUE", parse_key_set},
    {"key", "delete", "key delete NAME", parse_key_delete},
    {"set", "field", "set field VALUEREF VALUE", parse_set_field},
    {"set", "active", "set active REF true|false", parse_set_active},
    {"mark", "", "mark", parse_mark},
    {"print", "key", "print key NAME", parse_print_key},
    {"print", "field", "print field VALUEREF", parse_print_field},
    {"print", "text", "print text REF", parse_ref_only<PrintText>},
    {"print", "active", "print active REF", parse_ref_only<PrintActive>},
    {"print", "prop", "print prop REF NAME", parse_print_prop},
    {"screenshot", "", "screenshot FILE", parse_screenshot},
    {"quit", "", "quit", parse_quit},
    {"expect", "active", "expect active REF true|false", parse_expect_active},
    {"expect", "enabled", "expect enabled REF KIND true|false", parse_expect_enabled},
    {"expect", "interactable", "expect interactable REF true|false", parse_expect_interactable},
    {"expect", "text", "expect text REF \"TEXT\"", parse_expect_text},
    {"expect", "key", "expect key NAME [OP] VALUE", parse_expect_key},
    {"expect", "field", "expect field VALUEREF [OP] VALUE [TOL]", parse_expect_field},
    {"expect", "scene", "expect scene NAME", parse_expect_scene},
    {"expect", "global", "expect global NAME VALUE", parse_expect_global},
    {"expect", "position", "expect position REF X Y Z [TOL]", parse_expect_position},
    {"expect", "kinematic", "expect kinematic REF true|false", parse_expect_kinematic},
    {"expect", "following", "expect following true|false", parse_expect_following},
    {"expect", "playing", "expect playing REF true|false", parse_expect_playing},
    {"expect", "prop", "expect prop REF NAME [OP] VALUE", parse_expect_prop},
    {"expect", "event", "expect event KIND [ARG...]", parse_expect_event},
    {"expect", "no-event", "expect no-event KIND [ARG...]", parse_expect_no_event},
    {"expect", "count", "expect count KIND N [ARG...]", parse_expect_count},
    {"expect", "rotation", "expect rotation REF YAW [TOL]", parse_expect_rotation},
};

// Needs at least one token; parse_line deals with empty lines before it calls this.
Action read_command(std::span<const Token> tokens) {
  const std::string& word = tokens[0].text;
  std::vector<std::string_view> subs;
  // The first pass runs a single-word command at once and otherwise collects the second words the
  // group knows, which the errors below list.
  for (const Syntax& syntax : kSyntax) {
    if (syntax.word != word) continue;
    if (syntax.sub.empty()) return syntax.parse(Args{syntax.word, syntax.usage, tokens.subspan(1)});
    subs.push_back(syntax.sub);
  }
  // No row had this word, either alone or as the head of a group.
  if (subs.empty()) fail("unknown command " + shown(word));
  if (tokens.size() < 2) fail(word + ": a second word is missing; one of " + join(subs, ", "));
  for (const Syntax& syntax : kSyntax) {
    if (syntax.word == word && syntax.sub == tokens[1].text) {
      // The part of the usage that names the command: for `expect no-event` that is 6 + 1 + 8 = 15
      // characters. The view points into the table's literal, so it stays valid.
      const std::string_view command = syntax.usage.substr(0, word.size() + 1 + syntax.sub.size());
      return syntax.parse(Args{command, syntax.usage, tokens.subspan(2)});
    }
  }
  fail("unknown command " + shown(word + " " + tokens[1].text) + "; " + word + " takes one of " + join(subs, ", "));
}

}  // namespace

// The one place where text becomes a number. A point makes it a float, so 2 and 2.0 give the same
// value but a different type, which later decides how it is compared, stored and passed to
// operations.
Parsed<Number> parse_number(std::string_view text) {
  if (!looks_numeric(text)) return Parsed<Number>::failure(shown(text) + " is not a number");
  // from_chars does not accept a leading plus sign. text[0] exists, because looks_numeric wants at
  // least one digit.
  const std::string_view digits = text[0] == '+' ? text.substr(1) : text;
  const char* first = digits.data();
  const char* last = digits.data() + digits.size();
  Number number;
  number.is_float = digits.find('.') != std::string_view::npos;
  if (number.is_float) {
    double value = 0.0;
    const auto [end, ec] = std::from_chars(first, last, value, std::chars_format::fixed);
    // The value is held as a double, but the runner casts many of these numbers to float, so
    // anything beyond FLT_MAX is refused here.
    if (ec != std::errc() || end != last || !std::isfinite(value) || std::fabs(value) > FLT_MAX)
      return Parsed<Number>::failure(shown(text) + " is out of range for a float");
    number.value = value;
  } else {
    int value = 0;
    const auto [end, ec] = std::from_chars(first, last, value);
    // 2147483647 is the largest whole number accepted; 2147483648.0, with its point, still passes
    // as a float.
    if (ec != std::errc() || end != last)
      return Parsed<Number>::failure(shown(text) + " is out of range for an integer");
    number.value = value;
  }
  return number;
}

// Cuts a line into words at blanks, with quoted text as one word and the rest of the line ignored
// from a '#' outside quotes. `click "Buy # 1" # tap` gives two tokens, click and Buy # 1.
Parsed<std::vector<Token>> tokenize(std::string_view line) {
  using Result = Parsed<std::vector<Token>>;
  std::vector<Token> tokens;
  std::size_t at = 0;
  while (true) {
    while (at < line.size() && is_blank(line[at])) ++at;
    if (at == line.size() || line[at] == '#') return tokens;
    Token token;
    token.offset = at;
    if (line[at] == '"') {
      token.quoted = true;
      ++at;
      bool closed = false;
      while (at < line.size() && !closed) {
        // Copies everything up to the next quote or backslash in one piece; both need a closer
        // look.
        const std::size_t stop = line.find_first_of("\"\\", at);
        if (stop == std::string_view::npos) {
          at = line.size();
          break;
        }
        token.text.append(line.substr(at, stop - at));
        at = stop + 1;
        if (line[stop] == '"') {
          closed = true;
        } else if (at < line.size()) {
          // A backslash as the very last character does not get here: the loop ends with the quote
          // still open and the line is refused as unterminated.
          const char escaped = line[at++];
          if (escaped != '"' && escaped != '\\')
            return Result::failure("unknown escape " + shown(std::string{'\\', escaped}) +
                                   " in quoted text; the escapes are \\\" and \\\\");
          token.text += escaped;
        }
      }
      if (!closed) return Result::failure("unterminated quoted text");
      // Without this, "a"b would silently become two words.
      if (at < line.size() && !is_blank(line[at]) && line[at] != '#')
        return Result::failure("a blank must follow quoted text");
    } else {
      // A '#' ends a word even without a blank before it, so `wait 1#x` waits one second.
      const std::size_t end = std::min(line.find_first_of(" \t\r#\"", at), line.size());
      if (end < line.size() && line[end] == '"') return Result::failure("a quote inside a word; quote the whole text");
      token.text = line.substr(at, end - at);
      at = end;
    }
    // Measured in the line itself, quotes and escapes included, and therefore longer than the text
    // for a quoted token. parse_line needs it to cut the command out of the line.
    token.length = at - token.offset;
    tokens.push_back(std::move(token));
  }
}

Parsed<Ref> parse_ref(std::string_view text) {
  try {
    return read_ref(text);
  } catch (const LineError& error) {
    return Parsed<Ref>::failure(error.message);
  }
}

Parsed<ValueRef> parse_value_ref(std::string_view text) {
  try {
    return read_value_ref(text);
  } catch (const LineError& error) {
    return Parsed<ValueRef>::failure(error.message);
  }
}

Parsed<std::optional<Command>> parse_line(std::string_view line, int line_number) {
  using Result = Parsed<std::optional<Command>>;
  auto tokens = tokenize(line);
  if (!tokens) return Result::failure(tokens.error());
  const std::vector<Token>& words = tokens.value();
  // A blank line or a lone comment is a success without a command, which parse_script skips.
  if (words.empty()) return std::optional<Command>{};
  try {
    // The command's text runs from its first word to the end of its last, without the indentation
    // or a trailing comment. The runner prints it in reports and records it as the first argument
    // of console events.
    const std::size_t end = words.back().offset + words.back().length;
    Command command{line_number, std::string(line.substr(words[0].offset, end - words[0].offset)), read_command(words)};
    return std::optional<Command>{std::move(command)};
  } catch (const LineError& error) {
    return Result::failure(error.message);
  }
}

std::string to_string(const ParseError& error) {
  if (error.line == 0) return error.file + ": " + error.message;
  return error.file + ":" + std::to_string(error.line) + ": " + error.message;
}

Parsed<std::vector<Command>, ParseError> parse_script(std::string_view text, std::string_view file_name) {
  using Result = Parsed<std::vector<Command>, ParseError>;
  // Editors on some systems start a text file with a byte order mark.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::vector<Command> commands;
  std::size_t start = 0;
  // Runs with start equal to the size as well, so a text ending in a newline has one more, empty
  // line, which gives no command. After the last line start is size + 1 and the loop ends.
  for (int line_number = 1; start <= text.size(); ++line_number) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    auto parsed = parse_line(text.substr(start, end - start), line_number);
    // The first bad line ends the parse, and the commands read before it are thrown away, so a
    // script with a mistake does not run in part.
    if (!parsed) return Result::failure({std::string(file_name), line_number, parsed.error()});
    if (parsed.value()) commands.push_back(std::move(*parsed.value()));
    start = end + 1;
    // Stops before line_number would overflow, but only if there is more text to read.
    if (line_number == INT_MAX && start <= text.size())
      return Result::failure({std::string(file_name), 0, "too many lines"});
  }
  return commands;
}

Parsed<std::vector<Command>, ParseError> load_script(const std::filesystem::path& path) {
  using Result = Parsed<std::vector<Command>, ParseError>;
  const std::string file = path.string();
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  // With an error code status does not throw. If the path cannot be examined at all, exists
  // answers false, so that case is reported as a missing file too.
  if (!std::filesystem::exists(status)) return Result::failure({file, 0, "no such script file"});
  if (std::filesystem::is_directory(status)) return Result::failure({file, 0, "is a directory, not a script file"});
  // Binary mode leaves the bytes as they are; a '\r' before a newline is then skipped as a blank
  // by tokenize.
  std::ifstream in(path, std::ios::binary);
  if (!in) return Result::failure({file, 0, "cannot open the script file"});
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return Result::failure({file, 0, "cannot read the script file"});
  return parse_script(text, file);
}

}  // namespace hl::console

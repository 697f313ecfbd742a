// Scenario scripts of the automation console, parsed into typed commands; running them is not here.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace hl::console {

// Either a parsed T or the reason it could not be parsed. value() and error() require the matching
// state: check ok() first.
template <class T, class E = std::string>
class [[nodiscard]] Parsed {
 public:
  Parsed(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  static Parsed failure(E error) { return Parsed(std::in_place_index<1>, std::move(error)); }

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() { return *std::get_if<0>(&state_); }
  const T& value() const { return *std::get_if<0>(&state_); }
  const E& error() const { return *std::get_if<1>(&state_); }

 private:
  Parsed(std::in_place_index_t<1> tag, E error) : state_(tag, std::move(error)) {}
  std::variant<T, E> state_;
};

// Longer runs than a day of game time are a typo, not a scenario.
inline constexpr double kMaxWaitSeconds = 86400.0;
inline constexpr int kMaxFrames = 86400 * 60;
// The window never steps more than a tenth of a second at once; a longer frame is a typo.
inline constexpr double kMaxStepSeconds = 1.0;

struct Token {
  std::string text;  // quotes removed, escapes resolved
  bool quoted = false;
  std::size_t offset = 0;  // in the line, opening quote included
  std::size_t length = 0;  // as written, quotes included
  bool operator==(const Token&) const = default;
};

// Words of one line; a blank or comment-only line gives none.
Parsed<std::vector<Token>> tokenize(std::string_view line);

// A decimal number: an optional sign, digits and at most one decimal point (no exponent).
// Integers must fit an int and floats a float, so the engine can take them as they are.
struct Number {
  double value = 0.0;
  bool is_float = false;  // written with a decimal point
  bool operator==(const Number&) const = default;
};
Parsed<Number> parse_number(std::string_view text);

// A value to set or compare. Quoted text is always text; unquoted text that reads as a number or
// as a comma list of numbers (R,G,B,A or X,Y) also carries what it reads as.
struct Value {
  std::string text;
  bool quoted = false;
  std::optional<Number> number;
  std::vector<double> components;
  bool operator==(const Value&) const = default;
};

// How an expectation compares what it reads with its value: equal, or the comparison written
// before the value (`<`, `<=`, `>`, `>=`, `!=`). The ordering ones compare numbers only.
enum class Compare { Equal, Less, LessEqual, Greater, GreaterEqual, NotEqual };

struct RefStep {
  bool by_index = false;
  int index = 0;     // when by_index
  std::string name;  // otherwise
  bool operator==(const RefStep&) const = default;
};

// A scene object as a script names it. '/' always starts a path step, so a tag or an object name
// containing '/' cannot be named, and a step of digits only is a child index, never a child name.
// Names with blanks need the whole reference in quotes.
struct Ref {
  enum class Kind { Component, Tag, Name };
  Kind kind = Kind::Component;
  std::string class_name;    // Component
  std::string field;         // Component; empty names the component's own object
  std::optional<int> index;  // Component with a field: the array element
  std::string tag_or_name;   // Tag or Name
  std::vector<RefStep> path;
  std::string text;  // as written
  bool operator==(const Ref&) const = default;
};
Parsed<Ref> parse_ref(std::string_view text);

// A number, flag or text field: Class.field or Class.field[i], static fields included.
struct ValueRef {
  std::string class_name;
  std::string field;
  std::optional<int> index;
  std::string text;  // as written
  bool operator==(const ValueRef&) const = default;
};
Parsed<ValueRef> parse_value_ref(std::string_view text);

enum class Global { TimeScale, MasterVolume, Quality, ControlType, TargetFps, VSync, Online, Logging };

// A property a component's class table declares (class_info.h), by its declared name.
struct Prop {
  std::string name;       // "vehicle.speed", or "animation.int." for animation.int.NAME
  std::string parameter;  // the NAME of animation.int.NAME
  bool operator==(const Prop&) const = default;
};

enum class RewardedOutcome { Complete, Fail, Unconfigured };

struct Wait {
  double seconds = 0.0;
  bool operator==(const Wait&) const = default;
};
struct Frames {
  int count = 0;
  bool operator==(const Frames&) const = default;
};
// Frames of a given real-time length, as a recording plays back the frames it saw.
struct Step {
  double seconds = 0.0;
  int count = 1;
  bool operator==(const Step&) const = default;
};
struct Load {
  std::string scene;
  bool operator==(const Load&) const = default;
};
struct Click {
  Ref target;
  bool operator==(const Click&) const = default;
};
struct Press {
  Ref target;
  bool operator==(const Press&) const = default;
};
struct Release {
  Ref target;
  bool operator==(const Release&) const = default;
};
// With two words, the first is the target when the second is an unquoted Class.Method; otherwise
// they are Class.Method and the argument. Quote a text argument that looks like Class.Method.
struct Call {
  std::optional<Ref> target;
  std::string class_name;
  std::string method;
  std::optional<Value> argument;  // number or text
  bool operator==(const Call&) const = default;
};
struct Slider {
  Ref target;
  double value = 0.0;
  bool operator==(const Slider&) const = default;
};
struct Drive {
  double throttle = 0.0;  // -1..1
  double steer = 0.0;     // -1..1
  bool operator==(const Drive&) const = default;
};
// A key of the keyboard by its SDL name in lower case ("up", "escape", "f1").
struct KeyDown {
  std::string key;
  bool operator==(const KeyDown&) const = default;
};
struct KeyUp {
  std::string key;
  bool operator==(const KeyUp&) const = default;
};
struct Follow {
  Ref route;          // its children, in order, are the points
  double kmh = 30.0;  // the speed to hold
  bool keys = false;  // driven by pressing and releasing the arrow keys
  double lag = 0.25;  // seconds the keys driver takes to react
  bool operator==(const Follow&) const = default;
};
struct PlaceAt {
  Ref target;
  Ref destination;
  bool operator==(const PlaceAt&) const = default;
};
struct PlaceAtPosition {
  Ref target;
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  std::optional<double> yaw;  // degrees about the vertical axis
  bool operator==(const PlaceAtPosition&) const = default;
};
struct Online {
  bool on = false;
  bool operator==(const Online&) const = default;
};
struct AdsRewarded {
  RewardedOutcome outcome = RewardedOutcome::Complete;
  bool operator==(const AdsRewarded&) const = default;
};
struct AdsInterstitial {
  bool ready = false;
  bool operator==(const AdsInterstitial&) const = default;
};
struct KeySet {
  std::string name;
  Number value;
  bool operator==(const KeySet&) const = default;
};
struct KeyDelete {
  std::string name;
  bool operator==(const KeyDelete&) const = default;
};
struct SetField {
  ValueRef field;
  Value value;
  bool operator==(const SetField&) const = default;
};
struct SetActive {
  Ref target;
  bool active = false;
  bool operator==(const SetActive&) const = default;
};
struct Mark {
  bool operator==(const Mark&) const = default;
};
struct PrintKey {
  std::string name;
  bool operator==(const PrintKey&) const = default;
};
struct PrintField {
  ValueRef field;
  bool operator==(const PrintField&) const = default;
};
struct PrintText {
  Ref target;
  bool operator==(const PrintText&) const = default;
};
struct PrintActive {
  Ref target;
  bool operator==(const PrintActive&) const = default;
};
struct PrintProp {
  Ref target;
  Prop prop;
  bool operator==(const PrintProp&) const = default;
};
struct Screenshot {
  std::string file;
  bool operator==(const Screenshot&) const = default;
};
struct Quit {
  bool operator==(const Quit&) const = default;
};

struct ExpectActive {
  Ref target;
  bool active = false;
  bool operator==(const ExpectActive&) const = default;
};
// KIND is a behaviour class (PascalCase) or a kind word a class table declares ("vehicle").
struct ExpectEnabled {
  Ref target;
  std::string kind;       // the kind word; empty for a behaviour
  std::string behaviour;  // the class name of a behaviour
  bool enabled = false;
  bool operator==(const ExpectEnabled&) const = default;
};
struct ExpectInteractable {
  Ref target;
  bool interactable = false;
  bool operator==(const ExpectInteractable&) const = default;
};
struct ExpectText {
  Ref target;
  std::string text;
  bool operator==(const ExpectText&) const = default;
};
struct ExpectKey {
  std::string name;
  Value value;  // always a number
  Compare compare = Compare::Equal;
  bool operator==(const ExpectKey&) const = default;
};
// With a tolerance the value is a number, and numbers within it of each other count as equal.
struct ExpectField {
  ValueRef field;
  Value value;
  Compare compare = Compare::Equal;
  std::optional<double> tolerance = std::nullopt;
  bool operator==(const ExpectField&) const = default;
};
struct ExpectScene {
  std::string scene;
  bool operator==(const ExpectScene&) const = default;
};
// Values are checked where the contract lists them: controltype touch|wheel|tilt, online and
// logging on|off, timescale and mastervolume a number, targetfps an integer.
struct ExpectGlobal {
  Global global = Global::TimeScale;
  Value value;
  bool operator==(const ExpectGlobal&) const = default;
};
struct ExpectPosition {
  Ref target;
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  double tolerance = 0.01;
  bool operator==(const ExpectPosition&) const = default;
};
struct ExpectKinematic {
  Ref target;
  bool kinematic = false;
  bool operator==(const ExpectKinematic&) const = default;
};
struct ExpectFollowing {
  bool following = false;
  bool operator==(const ExpectFollowing&) const = default;
};
struct ExpectPlaying {
  Ref target;
  bool playing = false;
  bool operator==(const ExpectPlaying&) const = default;
};
// Values are checked where the contract gives their shape: the word lists of vehicle.engine, .gear
// and .indicator, four numbers for image.color, two for material.offset, an integer for
// animation.int.NAME, a number for the other scalar props. The rest are kept as written.
struct ExpectProp {
  Ref target;
  Prop prop;
  Value value;
  Compare compare = Compare::Equal;  // other than Equal only for numeric props
  bool operator==(const ExpectProp&) const = default;
};
// The kind is one of the trace's kinds, with no more arguments than that kind records.
struct ExpectEvent {
  std::string kind;
  std::vector<std::string> args;
  bool operator==(const ExpectEvent&) const = default;
};
struct ExpectNoEvent {
  std::string kind;
  std::vector<std::string> args;
  bool operator==(const ExpectNoEvent&) const = default;
};
struct ExpectCount {
  std::string kind;
  int count = 0;
  std::vector<std::string> args;
  bool operator==(const ExpectCount&) const = default;
};
// Yaw in degrees about the vertical axis; 0 faces +z and a growing yaw turns right.
struct ExpectRotation {
  Ref target;
  double yaw = 0.0;
  double tolerance = 0.5;
  bool operator==(const ExpectRotation&) const = default;
};

using Action = std::variant<Wait, Frames, Step, Load, Click, Press, Release, Call, Slider, Drive, KeyDown, KeyUp,
                            Follow, PlaceAt, PlaceAtPosition, Online, AdsRewarded, AdsInterstitial, KeySet, KeyDelete,
                            SetField, SetActive, Mark, PrintKey, PrintField, PrintText, PrintActive, PrintProp,
                            Screenshot, Quit, ExpectActive, ExpectEnabled, ExpectInteractable, ExpectText, ExpectKey,
                            ExpectField, ExpectScene, ExpectGlobal, ExpectPosition, ExpectKinematic, ExpectFollowing,
                            ExpectPlaying, ExpectProp, ExpectEvent, ExpectNoEvent, ExpectCount, ExpectRotation>;

struct Command {
  int line = 0;      // 1-based
  std::string text;  // the line as written, without blanks around it and without its comment
  Action action;
};

// One line; nothing for a blank or comment-only line. Errors are messages without file or line.
Parsed<std::optional<Command>> parse_line(std::string_view line, int line_number);

struct ParseError {
  std::string file;
  int line = 0;  // 0 when the error is about the whole file
  std::string message;
  bool operator==(const ParseError&) const = default;
};
// FILE:LINE: MESSAGE, or FILE: MESSAGE for a whole-file error.
std::string to_string(const ParseError& error);

// Stops at the first bad line.
Parsed<std::vector<Command>, ParseError> parse_script(std::string_view text, std::string_view file_name);
Parsed<std::vector<Command>, ParseError> load_script(const std::filesystem::path& path);

}  // namespace hl::console

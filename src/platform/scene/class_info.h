// Class declarations: the one table per class of scene fields and public operations.
//
// Every component class lists, next to itself, the fields a scene file may set and the
// operations that bindings, delayed calls by name and the console may reach:
//
//   HL_DECLARE(MainMenu) {
//     return hl::declare<MainMenu>("MainMenu")
//         .field("SoundOn", &MainMenu::SoundOn)
//         .static_field("levelNo", &MainMenu::levelNo)
//         .op("MenuSelection", &MainMenu::MenuSelection);
//   }
//
// The class itself says HL_CLASS(MainMenu, hl::Behaviour) in its body. Nothing else needs
// editing to add a class: the declaration registers itself by name.
//
// The same table says what the automation console may read of the component beyond its
// fields: the kind word `expect enabled` names it by, and its properties as text:
//
//     .kind("vehicle")
//     .prop("vehicle.speed", hl::PropShape::number(), [](const VehicleController& v) { ... })
#pragma once

#include <charconv>
#include <cmath>
#include <concepts>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/scene/handle.h"
#include "platform/scene/value.h"

namespace hl {

using Json = nlohmann::json;
class Component;
class LoadContext;
class Task;

// The argument an operation takes.
enum class ArgKind { None, Int, Float, Bool, Text };

struct FieldInfo {
  std::string name;
  std::string type_name;
  bool is_static = false;
  bool is_array = false;
  // Sets the field from scene data; raises ContentError through the context on a bad value.
  std::function<void(Component*, const Json&, LoadContext&)> load;
  // The field (element index, or -1 for the whole field) as text, when it is a number,
  // flag or text.
  std::function<std::optional<std::string>(Component*, int)> get_text;
  // Sets a number, flag or text field from text; false when the text does not fit.
  std::function<bool(Component*, int, const std::string&)> set_text;
  // The scene object the field (or element) refers to, for fields that refer to one.
  std::function<ObjectRef(Component*, int)> object_at;
  // Number of elements of an array field.
  std::function<int(Component*)> size;
};

struct OpInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  std::function<void(Component&, const Value&)> call;
};

// What an expected value of a console property must look like.
struct PropShape {
  enum Kind { Any, Number, Integer, Words, Numbers };
  Kind kind = Any;
  std::string words;      // Words: the choices, as "a|b|c"
  std::size_t count = 0;  // Numbers: how many, comma-separated

  static PropShape any() { return {}; }
  static PropShape number() { return {Number, {}, 0}; }
  static PropShape integer() { return {Integer, {}, 0}; }
  static PropShape one_of(std::string words) { return {Words, std::move(words), 0}; }
  static PropShape numbers(std::size_t count) { return {Numbers, {}, count}; }
};

// A property the console reads by its full name ("vehicle.speed"). A name ending in '.'
// takes a parameter after it ("animation.int." reads "animation.int.Stage").
struct PropInfo {
  std::string name;
  PropShape shape;
  // The value as text; nullopt when the component lacks what it reads (a renderer without
  // a material).
  std::function<std::optional<std::string>(Component&, const std::string& parameter)> read;

  bool takes_parameter() const { return name.ends_with('.'); }
  // The name as a script writes it: "animation.int.NAME".
  std::string written() const { return takes_parameter() ? name + "NAME" : name; }
};

struct ClassInfo {
  std::string name;
  const ClassInfo* base = nullptr;
  std::function<std::unique_ptr<Component>()> create;  // empty for abstract classes
  std::vector<FieldInfo> fields;
  std::vector<OpInfo> ops;
  std::string kind;  // the console's word for the class ("collider"); empty: none
  std::vector<PropInfo> props;
  // Where a rewarded advert that was watched goes on: the operation, run on the instance the
  // class registered last (when it is there and not being destroyed). Empty: the class
  // receives none.
  std::function<void()> on_reward;

  const FieldInfo* find_field(std::string_view n) const;
  const OpInfo* find_op(std::string_view n) const;
  bool is_a(const ClassInfo& other) const;
};

// A console property with the class that declares it and the parameter given after a
// parameterised name.
struct FoundProp {
  const ClassInfo* cls = nullptr;
  const PropInfo* prop = nullptr;
  std::string parameter;
};

// All declared classes by name.
class ClassRegistry {
 public:
  static ClassRegistry& get();
  void add(const ClassInfo* info);
  const ClassInfo* find(std::string_view name) const;
  const std::vector<const ClassInfo*>& all() const { return classes_; }

  // The class declaring a console kind or property; null (or no prop) when none does.
  const ClassInfo* find_kind(std::string_view kind) const;
  FoundProp find_prop(std::string_view written) const;
  // Every declared kind and property name as a script writes it, in alphabetical order.
  std::vector<std::string> kinds() const;
  std::vector<std::string> prop_names() const;

 private:
  std::vector<const ClassInfo*> classes_;
};

struct Registrar {
  explicit Registrar(const ClassInfo& (*info)()) { ClassRegistry::get().add(&info()); }
};

// Scene-data conversions. Each supported field type has a FieldTraits specialisation.
namespace detail {
int json_int(const Json& j, LoadContext& ctx);
float json_float(const Json& j, LoadContext& ctx);
bool json_bool(const Json& j, LoadContext& ctx);
std::string json_text(const Json& j, LoadContext& ctx);
std::size_t json_array_size(const Json& j, LoadContext& ctx);
const Json& json_at(const Json& j, std::size_t i);
ObjectRef json_object(const Json& j, LoadContext& ctx);
Component* json_component(const Json& j, const ClassInfo& cls, LoadContext& ctx);
[[noreturn]] void json_vector_size_error(int n, LoadContext& ctx);
std::optional<int> parse_int(const std::string& s);
std::optional<float> parse_float(const std::string& s);
std::string format_float(float f);
// The word for an enum value, from words listed in the enum's order.
template <class E, std::size_t N>
requires std::is_enum_v<E> std::string enum_word(E value, const char* const (&words)[N]) {
  auto i = static_cast<std::size_t>(value);
  return i < N ? words[i] : std::to_string(i);
}
}  // namespace detail

template <class T>
struct FieldTraits;

template <>
struct FieldTraits<int> {
  static constexpr const char* name = "integer";
  static void load(int& v, const Json& j, LoadContext& c) { v = detail::json_int(j, c); }
  static std::string to_text(int v) { return std::to_string(v); }
  static bool from_text(int& v, const std::string& s) {
    auto p = detail::parse_int(s);
    if (p) v = *p;
    return p.has_value();
  }
};

template <class E>
requires std::is_enum_v<E>
struct FieldTraits<E> {
  static constexpr const char* name = "integer";
  static void load(E& v, const Json& j, LoadContext& c) { v = static_cast<E>(detail::json_int(j, c)); }
  static std::string to_text(E v) { return std::to_string(static_cast<int>(v)); }
  static bool from_text(E& v, const std::string& s) {
    auto p = detail::parse_int(s);
    if (p) v = static_cast<E>(*p);
    return p.has_value();
  }
};

template <>
struct FieldTraits<float> {
  static constexpr const char* name = "number";
  static void load(float& v, const Json& j, LoadContext& c) { v = detail::json_float(j, c); }
  static std::string to_text(float v) { return detail::format_float(v); }
  static bool from_text(float& v, const std::string& s) {
    auto p = detail::parse_float(s);
    if (p) v = *p;
    return p.has_value();
  }
};

// Doubles, for sums that must stay exact over long runs (a countdown in game time). Scene
// data gives them float precision; console text keeps all of it.
template <>
struct FieldTraits<double> {
  static constexpr const char* name = "number";
  static void load(double& v, const Json& j, LoadContext& c) { v = detail::json_float(j, c); }
  static std::string to_text(double v) {
    char buf[32];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
    std::string s(buf, ec == std::errc() ? p : buf);
    if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
    return s;
  }
  static bool from_text(double& v, const std::string& s) {
    double out = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    if (ec != std::errc() || p != s.data() + s.size() || s.empty() || !std::isfinite(out)) return false;
    v = out;
    return true;
  }
};

template <>
struct FieldTraits<bool> {
  static constexpr const char* name = "flag";
  static void load(bool& v, const Json& j, LoadContext& c) { v = detail::json_bool(j, c); }
  static std::string to_text(bool v) { return v ? "true" : "false"; }
  static bool from_text(bool& v, const std::string& s) {
    if (s == "true" || s == "1")
      v = true;
    else if (s == "false" || s == "0")
      v = false;
    else
      return false;
    return true;
  }
};

template <>
struct FieldTraits<std::string> {
  static constexpr const char* name = "text";
  static void load(std::string& v, const Json& j, LoadContext& c) { v = detail::json_text(j, c); }
  static std::string to_text(const std::string& v) { return v; }
  static bool from_text(std::string& v, const std::string& s) {
    v = s;
    return true;
  }
};

// Vectors and colours are arrays of numbers in scene data and "x,y,z" in console text.
template <int N>
struct FieldTraits<glm::vec<N, float, glm::defaultp>> {
  using V = glm::vec<N, float, glm::defaultp>;
  static constexpr const char* name = "vector";
  static void load(V& v, const Json& j, LoadContext& c) {
    if (detail::json_array_size(j, c) != N) detail::json_vector_size_error(N, c);
    for (int i = 0; i < N; ++i) v[i] = detail::json_float(detail::json_at(j, i), c);
  }
  static std::string to_text(const V& v) {
    std::string s;
    for (int i = 0; i < N; ++i) s += (i ? "," : "") + detail::format_float(v[i]);
    return s;
  }
  static bool from_text(V& v, const std::string& s) {
    V out;
    std::size_t pos = 0;
    for (int i = 0; i < N; ++i) {
      std::size_t comma = s.find(',', pos);
      if ((i < N - 1) != (comma != std::string::npos)) return false;
      auto f = detail::parse_float(s.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos));
      if (!f) return false;
      out[i] = *f;
      pos = comma + 1;
    }
    v = out;
    return true;
  }
};

template <>
struct FieldTraits<ObjectRef> {
  static constexpr const char* name = "object reference";
  static void load(ObjectRef& v, const Json& j, LoadContext& c) { v = detail::json_object(j, c); }
  static ObjectRef object_of(const ObjectRef& v) { return v; }
};

template <class T>
struct FieldTraits<Ref<T>> {
  static constexpr const char* name = "component reference";
  static void load(Ref<T>& v, const Json& j, LoadContext& c) {
    v = Ref<T>(static_cast<T*>(detail::json_component(j, T::static_info(), c)));
  }
  static ObjectRef object_of(const Ref<T>& v) { return v.object(); }
};

template <class T>
concept TextField = requires(T& v, const std::string& s) {
  { FieldTraits<T>::to_text(v) } -> std::convertible_to<std::string>;
  { FieldTraits<T>::from_text(v, s) } -> std::same_as<bool>;
};
template <class T>
concept ReferenceField = requires(const T& v) {
  { FieldTraits<T>::object_of(v) } -> std::same_as<ObjectRef>;
};

template <class T>
struct FieldTraits<std::vector<T>> {
  static constexpr const char* name = "array";
  static void load(std::vector<T>& v, const Json& j, LoadContext& c) {
    std::size_t n = detail::json_array_size(j, c);
    v.clear();
    v.resize(n);
    for (std::size_t i = 0; i < n; ++i) FieldTraits<T>::load(v[i], detail::json_at(j, i), c);
  }
};

namespace detail {
template <class T>
struct is_vector : std::false_type {};
template <class E, class A>
struct is_vector<std::vector<E, A>> : std::true_type {};
}  // namespace detail

template <class T>
FieldInfo make_field(std::string name, std::function<T*(Component*)> addr, bool is_static) {
  FieldInfo f;
  f.name = std::move(name);
  f.is_static = is_static;
  f.load = [addr](Component* c, const Json& j, LoadContext& ctx) { FieldTraits<T>::load(*addr(c), j, ctx); };
  if constexpr (TextField<T>) {
    f.type_name = FieldTraits<T>::name;
    f.get_text = [addr](Component* c, int i) -> std::optional<std::string> {
      if (i >= 0) return std::nullopt;
      return FieldTraits<T>::to_text(*addr(c));
    };
    f.set_text = [addr](Component* c, int i, const std::string& s) {
      return i < 0 && FieldTraits<T>::from_text(*addr(c), s);
    };
  } else if constexpr (ReferenceField<T>) {
    f.type_name = FieldTraits<T>::name;
    f.object_at = [addr](Component* c, int i) { return i < 0 ? FieldTraits<T>::object_of(*addr(c)) : ObjectRef(); };
  } else {
    f.type_name = FieldTraits<T>::name;
  }
  if constexpr (detail::is_vector<T>::value) {
    using E = typename T::value_type;
    f.is_array = true;
    f.size = [addr](Component* c) { return static_cast<int>(addr(c)->size()); };
    if constexpr (TextField<E>) {
      f.get_text = [addr](Component* c, int i) -> std::optional<std::string> {
        auto& v = *addr(c);
        if (i < 0 || i >= static_cast<int>(v.size())) return std::nullopt;
        E e = v[i];
        return FieldTraits<E>::to_text(e);
      };
      f.set_text = [addr](Component* c, int i, const std::string& s) {
        auto& v = *addr(c);
        if (i < 0 || i >= static_cast<int>(v.size())) return false;
        E e = v[i];
        if (!FieldTraits<E>::from_text(e, s)) return false;
        v[i] = e;
        return true;
      };
    } else if constexpr (ReferenceField<E>) {
      f.object_at = [addr](Component* c, int i) {
        auto& v = *addr(c);
        if (i < 0 || i >= static_cast<int>(v.size())) return ObjectRef();
        return FieldTraits<E>::object_of(v[i]);
      };
    }
  }
  return f;
}

namespace detail {
void start_task(Component& owner, Task&& task);
// A component an advert's reward may still reach: its object is not being destroyed.
bool receives(const Component& c);
template <class A>
constexpr ArgKind arg_kind() {
  using D = std::remove_cvref_t<A>;
  if constexpr (std::is_same_v<D, int>)
    return ArgKind::Int;
  else if constexpr (std::is_same_v<D, float>)
    return ArgKind::Float;
  else if constexpr (std::is_same_v<D, bool>)
    return ArgKind::Bool;
  else
    return ArgKind::Text;
}
template <class A>
std::remove_cvref_t<A> arg_from(const Value& v) {
  using D = std::remove_cvref_t<A>;
  if constexpr (std::is_same_v<D, int>)
    return as_int(v).value_or(0);
  else if constexpr (std::is_same_v<D, float>)
    return as_float(v).value_or(0.0f);
  else if constexpr (std::is_same_v<D, bool>)
    return as_int(v).value_or(0) != 0;
  else
    return to_text(v);
}
}  // namespace detail

// Builds a ClassInfo. Operations may return void or a Task (the call then starts it as
// a timed sequence of the component).
template <class C>
class ClassDecl {
 public:
  explicit ClassDecl(std::string name) {
    info_.name = std::move(name);
    if constexpr (!std::is_same_v<typename C::Super, C>) info_.base = &C::Super::static_info();
    if constexpr (!std::is_abstract_v<C> && std::is_default_constructible_v<C>)
      info_.create = [] { return std::unique_ptr<Component>(new C()); };
  }

  template <class T>
  ClassDecl& field(std::string name, T C::*member) {
    info_.fields.push_back(make_field<T>(
        std::move(name), [member](Component* c) { return &(static_cast<C*>(c)->*member); }, false));
    return *this;
  }
  template <class T>
  ClassDecl& static_field(std::string name, T* address) {
    info_.fields.push_back(make_field<T>(
        std::move(name), [address](Component*) { return address; }, true));
    return *this;
  }
  template <class R>
  ClassDecl& op(std::string name, R (C::*fn)()) {
    info_.ops.push_back({std::move(name), ArgKind::None, [fn](Component& c, const Value&) {
                           if constexpr (std::is_same_v<R, Task>)
                             detail::start_task(c, (static_cast<C&>(c).*fn)());
                           else
                             (static_cast<C&>(c).*fn)();
                         }});
    return *this;
  }
  template <class R, class A>
  ClassDecl& op(std::string name, R (C::*fn)(A)) {
    info_.ops.push_back({std::move(name), detail::arg_kind<A>(), [fn](Component& c, const Value& v) {
                           auto a = detail::arg_from<A>(v);
                           if constexpr (std::is_same_v<R, Task>)
                             detail::start_task(c, (static_cast<C&>(c).*fn)(a));
                           else
                             (static_cast<C&>(c).*fn)(a);
                         }});
    return *this;
  }
  // `instance` is the class's registered instance (a static reference with get()).
  template <class I, class R>
  ClassDecl& on_reward(I* instance, R (C::*fn)()) {
    info_.on_reward = [instance, fn] {
      C* c = instance->get();
      if (!c || !detail::receives(*c)) return;
      if constexpr (std::is_same_v<R, Task>)
        detail::start_task(*c, (c->*fn)());
      else
        (c->*fn)();
    };
    return *this;
  }
  ClassDecl& kind(std::string word) {
    info_.kind = std::move(word);
    return *this;
  }
  // `read` takes the component, and the parameter when the name ends in '.'; it returns the
  // value as text, or an optional of it.
  template <class F>
  ClassDecl& prop(std::string name, PropShape shape, F read) {
    info_.props.push_back({std::move(name), std::move(shape),
                           [read](Component& c, const std::string& parameter) -> std::optional<std::string> {
                             C& self = static_cast<C&>(c);
                             if constexpr (std::is_invocable_v<F, C&, const std::string&>)
                               return read(self, parameter);
                             else
                               return read(self);
                           }});
    return *this;
  }
  operator ClassInfo() { return std::move(info_); }  // NOLINT: the table reads as one expression

 private:
  ClassInfo info_;
};

template <class C>
ClassDecl<C> declare(std::string name) {
  return ClassDecl<C>(std::move(name));
}

}  // namespace hl

// In the class body: the class's name and its base class.
#define HL_CLASS(Type, Base)                                             \
 public:                                                                 \
  using Self = Type;                                                     \
  using Super = Base;                                                    \
  static const ::hl::ClassInfo& static_info();                           \
  const ::hl::ClassInfo& info() const override { return static_info(); } \
                                                                         \
 private:                                                                \
  static ::hl::ClassInfo declare_class();                                \
                                                                         \
 public:

// In the class's source file, followed by a body that returns the declaration. The body
// is a static member of the class, so the table may name private members too.
#define HL_DECLARE(Type)                                                                 \
  const ::hl::ClassInfo& Type::static_info() {                                           \
    static const ::hl::ClassInfo info = Type::declare_class();                           \
    return info;                                                                         \
  }                                                                                      \
  [[maybe_unused]] static const ::hl::Registrar hl_registrar_##Type{&Type::static_info}; \
  ::hl::ClassInfo Type::declare_class()

// Value: the loosely typed argument of bindings, delayed calls and the console.
#pragma once

#include <optional>
#include <string>
#include <variant>

namespace hl {

// None, an integer, a float or a text. A number written with a decimal point is a float.
using Value = std::variant<std::monostate, int, float, std::string>;

std::string to_text(const Value& v);
std::optional<int> as_int(const Value& v);
std::optional<float> as_float(const Value& v);

}  // namespace hl

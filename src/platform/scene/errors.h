// Exceptions the runtime raises for bad content and for references to destroyed objects.
#pragma once

#include <stdexcept>
#include <string>

namespace hl {

// A scene, level or prefab file that cannot be loaded; the message names file, object and name.
struct ContentError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Raised when game code reaches through a handle whose object is gone or was never set.
// The frame loop catches it around every hook, logs it and goes on with the next behaviour.
struct MissingReference : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace hl

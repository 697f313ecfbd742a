// The automation console's runner: plays parsed scenario commands against the engine.
#pragma once

#include <string>
#include <vector>

#include "app/console/script.h"

namespace hl {
class Engine;
}

namespace hl::console {

// Runs the commands in order, frames advancing only on wait and frames. Prints failed
// expectations as they happen and the closing line at the end. Returns the exit status:
// 0 all passed, 1 any failed, 2 the script could not be run to its end.
int run_script(Engine& engine, const std::vector<Command>& commands, const std::string& file, int fps);

}  // namespace hl::console

// Fuzz target: any bytes given as a scenario script must parse or fail with a message, never crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/console/script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto script = hl::console::parse_script(text, "fuzz.hscript");
  if (!script.ok()) (void)hl::console::to_string(script.error());
  return 0;
}

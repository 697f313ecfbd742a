// Fuzz target: any bytes as a save file must open (moved aside if need be), never crash, and
// a write to a store that says it persists must read back, then and after reopening.
#include <unistd.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "platform/store/store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto dir = std::filesystem::temp_directory_path() / ("haulage-store-fuzz-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const auto file = dir / "save.db";
  {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  int wanted = 0;
  bool persistent = false;
  {
    hl::Store store(file, [](const std::string&) {});
    const int coins = store.get_int("coins");
    wanted = coins == INT_MAX ? 0 : coins + 1;
    store.set_int("coins", wanted);
    if (store.get_int("coins") != wanted) __builtin_trap();
    persistent = store.persistent();
  }
  if (persistent) {
    hl::Store again(file, [](const std::string&) {});
    if (again.get_int("coins") != wanted) __builtin_trap();
  }
  return 0;
}

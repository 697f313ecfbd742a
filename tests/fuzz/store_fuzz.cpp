// Fuzz target: any bytes as a save file must open (moved aside if need be), never crash.
#include <unistd.h>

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
  hl::Store store(file, [](const std::string&) {});
  (void)store.get_int("coins");
  store.set_int("coins", store.get_int("coins") + 1);
  if (store.get_int("coins") < 1 && store.persistent()) __builtin_trap();
  return 0;
}

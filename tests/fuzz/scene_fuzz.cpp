// Fuzz target: any bytes as a scene file must build or be refused whole, never crash.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/engine.h"
#include "platform/scene/errors.h"
#include "platform/scene/scene_manager.h"

namespace {

// Lays out the smallest data directory an engine can open: one listed scene, its file and one
// material. The process id in the path keeps fuzzers running side by side from overwriting each
// other's scene.
std::filesystem::path make_data_dir() {
  auto dir = std::filesystem::temp_directory_path() / ("haulage-scene-fuzz-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "scenes");
  std::ofstream(dir / "build.json") << R"({"scenes":[{"name":"Fuzz","file":"scenes/fuzz.json"}]})";
  std::ofstream(dir / "scenes" / "fuzz.json") << R"({"objects":[]})";
  std::ofstream(dir / "materials.json") << R"({"materials":{"Grey":{"color":[0.5,0.5,0.5,1]}}})";
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Built on the first input and kept for later ones, so whatever a scene adds must be cleared
  // before returning.
  static const std::filesystem::path dir = make_data_dir();
  static auto engine = std::make_unique<hl::Engine>(hl::EngineOptions{dir, "", true, 1});
  {
    // The inner scope closes the stream, so the bytes are on disk before the builder reads them.
    std::ofstream out(dir / "scenes" / "fuzz.json", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  auto& builder = engine->scenes->builder();
  // The path is the same for every input; a cached copy would hide the new bytes.
  builder.forget_cache();
  try {
    builder.build_scene("scenes/fuzz.json", 1);
    for (int i = 0; i < 3; ++i) engine->run_frame(1.0 / 60);
  } catch (const hl::ContentError&) {
  }
  // Reached after a build and after a refusal alike, so half-made objects do not leak into the
  // next input.
  engine->world.destroy_scene_objects();
  engine->scheduler.sweep();
  return 0;
}

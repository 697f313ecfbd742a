// Every input a fuzzer once broke the game with stays here: it must load or be refused whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/engine.h"
#include "platform/scene/errors.h"
#include "platform/scene/scene_manager.h"

namespace fs = std::filesystem;

TEST(FuzzRegressions, SceneFilesLoadOrAreRefusedWhole) {
  fs::path dir = fs::temp_directory_path() / ("haulage-regressions-" + std::to_string(::getpid()));
  fs::create_directories(dir / "scenes");
  std::ofstream(dir / "build.json") << R"({"scenes":[{"name":"Case","file":"scenes/case.json"}]})";
  std::ofstream(dir / "scenes" / "case.json") << R"({"objects":[]})";
  hl::Engine engine(hl::EngineOptions{dir, "", true, 1});
  int cases = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(HAULAGE_TEST_DATA) / ".." / "fuzz" / "regressions" / "scene")) {
    fs::copy_file(entry.path(), dir / "scenes" / "case.json", fs::copy_options::overwrite_existing);
    auto& builder = engine.scenes->builder();
    builder.forget_cache();
    std::size_t before = engine.world.object_count();
    try {
      builder.build_scene("scenes/case.json", 1);
    } catch (const hl::ContentError& e) {
      EXPECT_NE(std::string(e.what()).find("case.json"), std::string::npos) << e.what();
      EXPECT_EQ(engine.world.object_count(), before) << entry.path();
    }
    engine.world.destroy_scene_objects();
    ++cases;
  }
  EXPECT_GT(cases, 0);
  fs::remove_all(dir);
}

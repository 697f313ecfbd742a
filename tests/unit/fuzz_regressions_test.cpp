// Every input a fuzzer once broke the game with stays here: it must load or be refused whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/scene/errors.h"
#include "platform/scene/scene_manager.h"
#include "platform/store/store.h"

namespace fs = std::filesystem;

// Replays the stored regression files, each from a temporary folder, through the scene builder or
// the save store. A scene must either build or throw a ContentError that leaves the object count
// as it was. A save file is opened, read and written, then opened again if the store says it
// persists. Both tests count their cases, so an empty folder fails instead of passing unnoticed.
TEST(FuzzRegressions, SceneFilesLoadOrAreRefusedWhole) {
  fs::path dir = fs::temp_directory_path() / ("haulage-regressions-" + std::to_string(::getpid()));
  fs::create_directories(dir / "scenes");
  std::ofstream(dir / "build.json") << R"({"scenes":[{"name":"Case","file":"scenes/case.json"}]})";
  std::ofstream(dir / "scenes" / "case.json") << R"({"objects":[]})";
  hl::Engine engine(hl::EngineOptions{dir, "", true, 1});
  int cases = 0;
  for (const auto& entry :
       fs::directory_iterator(fs::path(HAULAGE_TEST_DATA) / ".." / "fuzz" / "regressions" / "scene")) {
    fs::copy_file(entry.path(), dir / "scenes" / "case.json", fs::copy_options::overwrite_existing);
    auto& builder = engine.scenes->builder();
    // Every case uses the same path, so a cached document would hide the new file.
    builder.forget_cache();
    std::size_t before = engine.world.object_count();
    // Only ContentError counts as a refusal; another exception ends the loop and fails the test.
    try {
      builder.build_scene("scenes/case.json", 1);
    } catch (const hl::ContentError& e) {
      EXPECT_NE(std::string(e.what()).find("case.json"), std::string::npos) << e.what();
      EXPECT_EQ(engine.world.object_count(), before) << entry.path();
    }
    // A scene that did build is cleared away, so its objects do not pile up under the next case.
    engine.world.destroy_scene_objects();
    ++cases;
  }
  EXPECT_GT(cases, 0);
  fs::remove_all(dir);
}

namespace {

std::string bytes_of(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// A save file opens as a store, is moved aside whole, or is left alone with the store in
// memory; in every case the game's writes read back, and they last when the store persists.
TEST(FuzzRegressions, SaveFilesOpenOrAreMovedAsideWhole) {
  const fs::path dir = fs::temp_directory_path() / ("haulage-store-regressions-" + std::to_string(::getpid()));
  int cases = 0;
  for (const auto& entry :
       fs::directory_iterator(fs::path(HAULAGE_TEST_DATA) / ".." / "fuzz" / "regressions" / "store")) {
    SCOPED_TRACE(entry.path().filename().string());
    // A fresh folder keeps a database or moved-aside file of the last case away from this one.
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "save.db";
    fs::copy_file(entry.path(), file);
    // The bytes are taken before the store can touch the file, for the comparisons below.
    const std::string original = bytes_of(file);
    std::vector<std::string> warnings;
    bool persistent = false;
    {
      hl::Store store(file, [&](const std::string& w) { warnings.push_back(w); });
      (void)store.get_int("coins");
      (void)store.get_float("f");
      store.set_int("coins", 1234);
      store.set_float("volume", 0.5f);
      EXPECT_EQ(store.get_int("coins"), 1234);
      EXPECT_EQ(store.get_float("volume"), 0.5f);
      // Copied out because the store is destroyed at the end of this block, before the file is
      // opened again.
      persistent = store.persistent();
      if (!store.moved_aside().empty()) {
        EXPECT_EQ(bytes_of(store.moved_aside()), original);
      }
      if (!persistent) {
        EXPECT_EQ(bytes_of(file), original) << "a store in memory must leave the file alone";
      }
      for (const std::string& w : warnings) {
        EXPECT_NE(w.find("save.db"), std::string::npos) << w;
      }
    }
    if (persistent) {
      // The first store has left a sound file behind, so any warning now is a failure.
      hl::Store again(file, [](const std::string& w) { ADD_FAILURE() << "reopening warned: " << w; });
      EXPECT_EQ(again.get_int("coins"), 1234);
      EXPECT_EQ(again.get_float("volume"), 0.5f);
    }
    ++cases;
  }
  EXPECT_GT(cases, 0);
  fs::remove_all(dir);
}

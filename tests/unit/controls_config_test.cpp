// The saved UI scale: a file from a version that allowed larger or smaller scales opens at the
// nearest scale the panels fit, keeping its key map; a value out of any range is a broken file.
#include "platform/input/controls_config.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct SavedScale {
  const char* json;
  float scale;
  bool kept;  // the file is read, not moved aside as broken
};

TEST(ControlsConfig, TheSavedUiScaleOpensWithinTheScalesThatFit) {
  const SavedScale cases[] = {
      {"1.0", 1.0f, true},
      {"1.2", 1.2f, true},
      {"2.0", hl::kMaxUiScale, true},
      {"1.5", hl::kMaxUiScale, true},
      {"0.5", hl::kMinUiScale, true},
      {"0.6", 0.6f, true},
      {"2.5", 1.0f, false},
      {"0.4", 1.0f, false},
      {"\"big\"", 1.0f, false},
  };
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "controls_config_test";
  for (const SavedScale& c : cases) {
    SCOPED_TRACE(c.json);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "controls.json").string();
    std::ofstream(path) << R"({"keys": {"brake": ["k"]}, "ui_scale": )" << c.json << "}";
    hl::Controls loaded = hl::load_controls(path);
    EXPECT_FLOAT_EQ(loaded.ui_scale, c.scale);
    EXPECT_EQ(std::filesystem::exists(path + ".broken"), !c.kept);
    if (c.kept) {
      EXPECT_EQ(loaded.keys.at("brake"), std::vector<std::string>{"k"});
    }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace

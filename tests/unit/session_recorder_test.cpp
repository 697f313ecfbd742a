// How a session recording names buttons and writes numbers: a reference the console resolves
// back to the same object, and steps that read back bit for bit.
#if HAULAGE_HAS_WINDOW
#include "frontend/session_recorder.h"

#include <gtest/gtest.h>

#include <string>

#include "app/console/runner.h"
#include "app/console/script.h"
#include "platform/engine.h"
#include "platform/scene/object.h"

TEST(SessionRecorder, NamesAButtonByItsPathFromTheRoot) {
  hl::EngineOptions options;
  options.data_dir = std::string(HAULAGE_TEST_DATA) + "/console";
  hl::Engine engine(options);
  hl::World& w = engine.world;
  hl::SceneObject& root = w.create("Menu");
  hl::SceneObject& panel = w.create("Home Panel", &root);
  w.create("Play", &panel);
  hl::SceneObject& second_play = w.create("Play", &panel);
  hl::SceneObject& numbered = w.create("7", &panel);
  hl::SceneObject& quoted = w.create("Say \"hi\"", &root);
  struct Case {
    hl::SceneObject& object;
    std::string ref;
  };
  const Case cases[] = {
      {root, "name:Menu"},
      {panel, "\"name:Menu/Home Panel\""},
      {second_play, "\"name:Menu/Home Panel/1\""},  // shares its name with a sibling
      {numbered, "\"name:Menu/Home Panel/2\""},     // a name of digits reads as an index
      {quoted, "\"name:Menu/Say \\\"hi\\\"\""},
  };
  hl::console::HeadlessHost host(engine);
  float x = 1.0f;
  for (const Case& c : cases) {
    EXPECT_EQ(hl::SessionRecorder::reference(c.object), c.ref);
    // The console finds that very object by it.
    auto script = hl::console::parse_script("place " + c.ref + " " + std::to_string(x) + " 0 0\n", "t.hscript");
    ASSERT_TRUE(script.ok()) << c.ref;
    testing::internal::CaptureStdout();
    EXPECT_EQ(hl::console::run_script(engine, host, script.value(), "t.hscript", 60), 0) << c.ref;
    testing::internal::GetCapturedStdout();
    EXPECT_FLOAT_EQ(c.object.position().x, x) << c.ref;
    x += 1.0f;
  }
}

TEST(SessionRecorder, StepsReadBackBitForBit) {
  for (double dt : {1.0 / 60.0, 0.1, 0.0, 0.009365249, 1.0 / 3.0, 0.000123456789}) {
    const std::string text = hl::SessionRecorder::exact(dt);
    auto parsed = hl::console::parse_line("step " + text + " 2", 1);
    ASSERT_TRUE(parsed.ok()) << text << ": " << parsed.error();
    const auto& step = std::get<hl::console::Step>(parsed.value()->action);
    EXPECT_EQ(step.seconds, dt) << text;
  }
}
#endif
